// The host in its real window: size and frame, the embedded page, the start-up
// path, the single-instance hand-over and the command channel's checks.
import { test, describe, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, renameSync, existsSync, mkdtempSync } from 'node:fs';
import { spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { join, dirname } from 'node:path';
import { tmpdir } from 'node:os';
import { startApp, waitFor, waitUntil, programPath, makeEnvironment, removeTree } from './lib/harness.js';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function listenForStartupEvents(app) {
  return app.execAsync(function (done) {
    window.__received = [];
    window.__QUIRN__.event.listen('open-file-from-args', (e) => window.__received.push(e.payload)).then(() => done(true));
  });
}

describe('main window', () => {
  let app;
  before(async () => { app = await startApp(); });
  after(async () => { await app.quit(); });

  test('opens 1200 x 800, centred, titled, without a native frame', () => {
    const g = app.geometry();
    assert.equal(g.width, 1200);
    assert.equal(g.height, 800);
    // The screen is 1600 x 1000.
    assert.equal(g.x, 200);
    assert.equal(g.y, 100);
    const hints = spawnSync('xprop', ['-id', app.windowId(), '_MOTIF_WM_HINTS'], { env: app.env, encoding: 'utf8' }).stdout;
    // flags, functions, decorations: decorations 0 means no frame or title bar.
    const fields = hints.split('=')[1].split(',').map((s) => Number(s.trim()));
    assert.equal(fields[2], 0, hints);
  });

  test('cannot be made smaller than 600 x 400', async () => {
    app.x11('windowsize', app.windowId(), '300', '200');
    await sleep(500);
    const g = app.geometry();
    assert.ok(g.width >= 600 && g.height >= 400, JSON.stringify(g));
    app.x11('windowsize', app.windowId(), '900', '650');
    await waitUntil(() => app.geometry().width === 900);
  });

  test('serves the page from the application origin with the bridge', async () => {
    const page = await app.exec(() => ({ href: location.href, bridge: typeof window.__QUIRN__, title: document.title }));
    assert.equal(page.href, 'quirn://localhost/index.html');
    assert.equal(page.bridge, 'object');
    assert.equal(page.title, 'Quirn Markdown Reader');
  });

  test('rejects unknown commands and facility commands outside the allow list', async () => {
    assert.deepEqual(await app.invoke('no_such_command'), { ok: false, error: 'Command no_such_command not found' });
    for (const key of ['plugin:window|set_theme', 'plugin:window|destroy', 'plugin:shell|execute']) {
      assert.deepEqual(await app.invoke(key), { ok: false, error: `Command ${key} not allowed by ACL` });
    }
    const title = await app.invoke('plugin:window|set_title', { value: 'Quirn Markdown Reader' });
    assert.deepEqual(title, { ok: true, value: null });
    const fs = await app.invoke('plugin:fs|read_text_file', { path: '/etc/hostname' });
    assert.equal(fs.ok, false);
  });

  test('a frame inside the page can neither load another origin nor use the channel', async () => {
    // A web server that counts what reaches it.
    let requests = 0;
    const server = createServer((req, res) => { requests++; res.end('<p>remote</p>'); });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    try {
      const result = await app.execAsync(function (url, done) {
        const remote = document.createElement('iframe');
        remote.src = url;
        const local = document.createElement('iframe');
        local.srcdoc = '<p>frame</p>';
        local.onload = () => {
          local.contentWindow.webkit.messageHandlers.quirn.postMessage({ cmd: 'get_startup_args', args: {} }).then(
            (v) => done({ answered: v }),
            (e) => done({ refused: String((e && e.message) || e) }));
        };
        document.body.append(remote, local);
      }, `http://127.0.0.1:${server.address().port}/`);
      assert.match(result.refused || '', /Command refused/, JSON.stringify(result));
      await sleep(1000);
      assert.equal(requests, 0);
    } finally {
      server.close();
      await app.exec(() => document.querySelectorAll('iframe').forEach((f) => f.remove()));
    }
  });

  test('refuses commands from a page of another origin', async () => {
    await app.driver.get('about:blank');
    const result = await app.execAsync(function (done) {
      const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quirn;
      if (!channel) return done({ bridge: typeof window.__QUIRN__, refused: 'no channel' });
      channel.postMessage({ cmd: 'get_startup_args', args: {} }).then(
        (v) => done({ bridge: typeof window.__QUIRN__, answered: v }),
        (e) => done({ bridge: typeof window.__QUIRN__, refused: String(e && e.message || e) }));
    });
    assert.equal(result.bridge, 'undefined');
    assert.ok(result.refused, JSON.stringify(result));
    await app.driver.get('quirn://localhost/index.html');
    await waitFor(app, () => typeof window.__QUIRN__ === 'object');
  });
});

describe('resizing by the edges of the frameless window', () => {
  let app;
  before(async () => { app = await startApp(); });
  after(async () => { await app.quit(); });

  async function drag(from, to) {
    app.x11('mousemove', String(from.x), String(from.y));
    await sleep(150);
    app.x11('mousedown', '1');
    await sleep(150);
    app.x11('mousemove', String(Math.round((from.x + to.x) / 2)), String(Math.round((from.y + to.y) / 2)));
    await sleep(200);
    app.x11('mousemove', String(to.x), String(to.y));
    await sleep(300);
    app.x11('mouseup', '1');
    await sleep(400);
  }

  test('the right edge widens the window; the corner cannot shrink it below 600 x 400', async () => {
    const g = app.geometry();
    await drag({ x: g.x + g.width - 2, y: g.y + 300 }, { x: g.x + g.width + 150, y: g.y + 300 });
    const wider = app.geometry();
    assert.ok(wider.width >= g.width + 140 && wider.height === g.height, JSON.stringify(wider));
    await drag({ x: wider.x + wider.width - 2, y: wider.y + wider.height - 2 }, { x: wider.x + 50, y: wider.y + 50 });
    const smallest = app.geometry();
    assert.equal(smallest.width, 600);
    assert.equal(smallest.height, 400);
  });

  test('a press inside the page is left to the page', async () => {
    await app.exec(() => { window.__presses = 0; document.addEventListener('mousedown', () => { window.__presses++; }); });
    const g = app.geometry();
    app.x11('mousemove', String(g.x + 200), String(g.y + 200));
    app.x11('click', '1');
    await waitFor(app, () => window.__presses === 1);
    assert.equal(app.geometry().width, g.width);
  });
});

describe('start-up path', () => {
  const dir = mkdtempSync(join(tmpdir(), 'quirn-startup-'));
  const file = join(dir, 'notes.md');
  writeFileSync(file, '# Notes\n');

  const cases = [
    { name: 'no argument', args: [], expected: null },
    { name: 'a file', args: [file], expected: file },
    { name: 'a folder', args: [dir], expected: dir },
    { name: 'a missing path', args: [join(dir, 'missing.md')], expected: null },
    { name: 'only argument 1 counts', args: [join(dir, 'missing.md'), file], expected: null },
  ];
  for (const c of cases) {
    test(`get_startup_args with ${c.name}`, async () => {
      const app = await startApp({ args: c.args });
      try {
        assert.deepEqual(await app.invoke('get_startup_args'), { ok: true, value: { file_path: c.expected } });
      } finally {
        await app.quit();
      }
    });
  }
});

describe('second start while running', () => {
  let app;
  let other;
  before(async () => {
    app = await startApp();
    other = mkdtempSync(join(tmpdir(), 'quirn-second-'));
    writeFileSync(join(app.workDir, 'here.md'), 'here');
    writeFileSync(join(other, 'elsewhere.md'), 'elsewhere');
    await listenForStartupEvents(app);
  });
  after(async () => { await app.quit(); });

  test('hands a file to the running instance and exits 0 without a window', async () => {
    const file = join(other, 'elsewhere.md');
    const r = app.launchSecond([file]);
    assert.equal(r.code, 0, r.stderr);
    const received = await waitFor(app, () => window.__received.length > 0 && window.__received);
    assert.deepEqual(received, [file]);
    assert.equal(app.visibleWindowCount(), 1);
  });

  test('the hand-over gives the main window the focus back', async () => {
    // Another program's window takes the focus first.
    const thiefProcess = spawn('xmessage', ['-name', 'focus-thief', 'focus thief'], { env: app.env, stdio: 'ignore' });
    try {
      const thief = await waitUntil(() => app.x11('search', '--onlyvisible', '--classname', 'focus-thief').stdout.trim().split('\n')[0]);
      app.x11('windowactivate', '--sync', thief);
      await waitUntil(() => app.x11('getactivewindow').stdout.trim() === thief);
      assert.equal(app.launchSecond([join(other, 'elsewhere.md')]).code, 0);
      await waitUntil(() => app.x11('getactivewindow').stdout.trim() === app.windowId());
    } finally {
      thiefProcess.kill();
    }
  });

  test('a relative path is judged against the running instance and sent as typed', async () => {
    await app.exec(() => { window.__received = []; });
    // Exists only beside the running instance: emitted as typed.
    assert.equal(app.launchSecond(['here.md'], { cwd: other }).code, 0);
    assert.deepEqual(await waitFor(app, () => window.__received.length > 0 && window.__received), ['here.md']);
    // Exists only beside the later start: nothing happens.
    await app.exec(() => { window.__received = []; });
    assert.equal(app.launchSecond(['elsewhere.md'], { cwd: other }).code, 0);
    await sleep(700);
    assert.deepEqual(await app.exec(() => window.__received), []);
  });

  test('without an argument, or with a missing path, nothing happens', async () => {
    await app.exec(() => { window.__received = []; });
    assert.equal(app.launchSecond([]).code, 0);
    assert.equal(app.launchSecond([join(other, 'nope.md')]).code, 0);
    await sleep(700);
    assert.deepEqual(await app.exec(() => window.__received), []);
    assert.equal(app.visibleWindowCount(), 1);
  });

  test('a later start hands over and exits even while the running instance is busy', async () => {
    const pid = app.programPid();
    assert.ok(pid);
    const file = join(other, 'elsewhere.md');
    await app.exec(() => { window.__received = []; });
    process.kill(pid, 'SIGSTOP');
    let r;
    try {
      r = app.launchSecond([file]);
    } finally {
      process.kill(pid, 'SIGCONT');
    }
    assert.equal(r.code, 0, r.stderr);
    assert.deepEqual(await waitFor(app, () => window.__received.length > 0 && window.__received), [file]);
    assert.equal(app.visibleWindowCount(), 1);
  });

  test('a malformed hand-over is ignored and the instance keeps answering', async () => {
    const socket = join(app.env.XDG_RUNTIME_DIR, 'com.tallowmere.quirn-markdown-reader', 'instance.sock');
    assert.ok(existsSync(socket));
    for (const junk of ['not json', '{"argv": 5, "cwd": "/"}', '{"argv": ["a", 7], "cwd": "/"}', '']) {
      spawnSync('python3', ['-c', `import socket,sys\ns=socket.socket(socket.AF_UNIX)\ns.connect(sys.argv[1])\ns.sendall(sys.argv[2].encode())\ns.shutdown(socket.SHUT_WR)\ns.recv(1)`, socket, junk]);
    }
    const file = join(other, 'elsewhere.md');
    await app.exec(() => { window.__received = []; });
    assert.equal(app.launchSecond([file]).code, 0);
    assert.deepEqual(await waitFor(app, () => window.__received.length > 0 && window.__received), [file]);
  });
});

describe('later starts while the first is still loading', () => {
  // A file manager opening two files at once: the later starts come before the page
  // of the first has set itself up, and neither file may be lost.
  test('both files open as tabs, in order, and the later starts exit 0', async () => {
    const workDir = mkdtempSync(join(tmpdir(), 'quirn-early-'));
    const files = ['first.md', 'second.md'].map((name) => join(workDir, name));
    files.forEach((f, i) => writeFileSync(f, `# File ${i + 1}\n`));
    // The later starts need no display: they only hand over to the first.
    const env = makeEnvironment(workDir, ':none');
    const socket = join(env.XDG_RUNTIME_DIR, 'com.tallowmere.quirn-markdown-reader', 'instance.sock');
    const launchLater = (file) => new Promise((done) => {
      const proc = spawn(programPath, [file], { env, cwd: workDir, stdio: ['ignore', 'ignore', 'pipe'] });
      let stderr = '';
      proc.stderr.on('data', (d) => { stderr += d; });
      proc.on('exit', (code) => done({ code, stderr }));
    });

    const starting = startApp({ workDir });
    // The first instance owns the socket from its first moments.
    await waitUntil(() => existsSync(socket), { timeout: 20000, interval: 10 });
    const later = [150, 600].map((delay, i) => sleep(delay).then(() => launchLater(files[i])));
    const app = await starting;
    try {
      for (const r of await Promise.all(later)) assert.equal(r.code, 0, r.stderr);
      const titles = () => [...document.querySelectorAll('#tabs .tab')].map((t) => t.title);
      await waitFor(app, (n) => document.querySelectorAll('#tabs .tab').length >= n, { args: [files.length] });
      assert.deepEqual(await app.exec(titles), files);
    } finally {
      await app.quit();
      removeTree(workDir);
    }
  });
});

describe('the page\'s web process ends', () => {
  const RESTARTED = '页面进程意外退出，视图已重新加载';
  const dir = mkdtempSync(join(tmpdir(), 'quirn-crash-'));
  const file = join(dir, 'kept.md');
  writeFileSync(file, '# Kept\n');

  const crashLines = (app) => app.stderr().split('\n').filter((l) => l.includes('the web process of window "main" ended'));
  // Where an element of the page is on the screen (the page fills the frameless window).
  async function screenRect(app, id) {
    const r = await app.exec((i) => document.getElementById(i).getBoundingClientRect().toJSON(), id);
    const g = app.geometry();
    return { x: Math.round(g.x + r.x), y: Math.round(g.y + r.y), width: Math.round(r.width), height: Math.round(r.height) };
  }
  // Kills the page's web process. WebDriver ends its session with it, so from here on
  // the test sees the page only on the screen.
  async function crash(app) {
    const killed = app.webProcessPids();
    assert.ok(killed.length > 0, 'no web process found');
    for (const pid of killed) process.kill(pid, 'SIGKILL');
    await waitUntil(() => app.webProcessPids().some((pid) => !killed.includes(pid)), { timeout: 20000 });
  }
  // Alike but for the text's smoothing; a toast over the page differs by far more.
  const sameLook = (a, b) => a.length === b.length && a.every((v, i) => Math.abs(v - b[i]) <= 40);
  const toastShows = (app, rect, look) => waitUntil(() => sameLook([...app.grab(rect)], look), { timeout: 20000, interval: 50 });

  // What the screen settles on in `rect` (the page may still be fading in).
  async function settledGrab(app, rect) {
    let last = null;
    return waitUntil(() => {
      const previous = last;
      last = [...app.grab(rect)];
      return previous && sameLook(last, previous) && last;
    }, { interval: 250 });
  }

  // The restart toast as it looks on the screen, drawn by the page before its process ends.
  async function restartToastLook(app) {
    // Answers once the change has been painted: on a busy machine two equal grabs can
    // otherwise both come before the first frame.
    const place = (text) => app.execAsync((t, done) => {
      const toast = document.getElementById('toast');
      toast.style.transition = 'none';
      toast.textContent = t;
      toast.classList.toggle('on', Boolean(t));
      requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 100)));
    }, text);
    await place(RESTARTED);
    const rect = await screenRect(app, 'toast');
    const look = await settledGrab(app, rect);
    await place('');
    assert.ok(!sameLook(await settledGrab(app, rect), look), 'the toast cannot be told from the page under it');
    return { rect, look };
  }

  test('the page is reloaded, says so in a toast, and its close button works', async () => {
    const app = await startApp({ args: [file] });
    try {
      await waitFor(app, () => document.querySelectorAll('#tabs .tab').length === 1);
      const toast = await restartToastLook(app);
      const close = await screenRect(app, 'win-close');
      await crash(app);
      await toastShows(app, toast.rect, toast.look);
      assert.deepEqual(crashLines(app), ['quirn: the web process of window "main" ended (crashed); reloading its page']);
      app.x11('mousemove', String(close.x + close.width / 2), String(close.y + close.height / 2));
      app.x11('click', '1');
      await waitUntil(() => app.programPid() === null, { timeout: 10000 });
    } finally {
      await app.quit();
    }
  });

  test('a page that keeps crashing is given up on with a message whose answer closes the window', async () => {
    const app = await startApp();
    try {
      const toast = await restartToastLook(app);
      for (let i = 0; i < 3; i++) {
        await crash(app);
        await toastShows(app, toast.rect, toast.look);
        // Gone again, so that the next one is not taken for this one.
        await waitUntil(() => !sameLook([...app.grab(toast.rect)], toast.look));
      }
      const killed = app.webProcessPids();
      for (const pid of killed) process.kill(pid, 'SIGKILL');
      const message = await waitUntil(() => app.x11('search', '--onlyvisible', '--name', '^页面无法恢复$').stdout.trim());
      const lines = crashLines(app);
      assert.equal(lines.length, 4, lines.join('\n'));
      assert.match(lines[3], /ended too often to reload again$/);
      app.x11('windowactivate', '--sync', message);
      app.x11('key', '--delay', '50', 'Return');
      await waitUntil(() => app.programPid() === null, { timeout: 10000 });
    } finally {
      await app.quit();
    }
  });
});

describe('fatal start-up failures', () => {
  test('without a display the program ends with exit code 101 and one line on standard error', () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const home = mkdtempSync(join(tmpdir(), 'quirn-nodisplay-'));
    const r = spawnSync(programPath, [], { env: { ...env, HOME: home, XDG_RUNTIME_DIR: home }, encoding: 'utf8', timeout: 20000 });
    assert.equal(r.status, 101);
    const lines = r.stderr.split('\n').filter((l) => l.startsWith('error while running'));
    assert.equal(lines.length, 1, r.stderr);
  });
});

describe('persistence and embedding', () => {
  test('local storage survives a restart', async () => {
    const workDir = mkdtempSync(join(tmpdir(), 'quirn-storage-'));
    let app = await startApp({ workDir });
    await app.exec(() => localStorage.setItem('zv-probe', 'kept'));
    await app.quit();
    app = await startApp({ workDir });
    try {
      assert.equal(await app.exec(() => localStorage.getItem('zv-probe')), 'kept');
    } finally {
      await app.quit();
    }
  });

  test('the page loads with the front-end build folder moved away', async () => {
    const dist = join(dirname(programPath), 'web-dist');
    const moved = `${dist}.moved-away`;
    const hadDist = existsSync(dist);
    if (hadDist) renameSync(dist, moved);
    try {
      const app = await startApp();
      try {
        const page = await app.exec(() => ({
          href: location.href,
          scripts: [...document.querySelectorAll('script[src]')].map((s) => s.src),
          styles: [...document.styleSheets].length,
        }));
        assert.equal(page.href, 'quirn://localhost/index.html');
        assert.ok(page.scripts.some((s) => /\/assets\/index-[\w-]+\.js$/.test(s)), page.scripts.join());
        assert.ok(page.styles > 0);
        const logo = await app.execAsync(function (done) {
          fetch('/logo.png').then((r) => r.blob()).then((b) => done({ type: b.type, size: b.size }), (e) => done(String(e)));
        });
        assert.equal(logo.type, 'image/png');
        assert.ok(logo.size > 100);
      } finally {
        await app.quit();
      }
    } finally {
      if (hadDist) renameSync(moved, dist);
    }
  });
});
