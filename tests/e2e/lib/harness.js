// Starts the real program under Xvfb (with openbox, so window-manager operations
// work) and drives its window through WebKitWebDriver. Every app gets its own
// display, HOME, XDG folders and single-instance socket.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, readdirSync, existsSync, rmSync, chmodSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import webdriver from 'selenium-webdriver';
import http from 'selenium-webdriver/http/index.js';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const programPath = process.env.QUIRN_PROGRAM || join(repo, 'build', 'quirn-markdown-reader');
export const screenshotDir = join(repo, 'test-output', 'screenshots');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

// Xvfb picks a free display itself and writes its number to the given fd.
export function startXvfb() {
  return new Promise((resolveX, reject) => {
    const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    let text = '';
    proc.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolveX({ proc, display: `:${text.trim()}` });
    });
    proc.on('error', reject);
    proc.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
  });
}

async function waitForHttp(url, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    try {
      const res = await fetch(url);
      if (res.ok) return;
    } catch {
      /* not up yet */
    }
    await sleep(100);
  }
  throw new Error(`no answer from ${url}`);
}

// A stand-in for the desktop's web browser: it appends every address it is given
// to a log, so tests can see what reached the default handler.
function installBrowserStandIn(env, logPath) {
  const apps = join(env.XDG_DATA_HOME, 'applications');
  mkdirSync(apps, { recursive: true });
  const script = join(env.HOME, 'stand-in-browser.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${logPath}'\n`);
  chmodSync(script, 0o755);
  writeFileSync(join(apps, 'quirn-test-browser.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=Test Browser', `Exec=${script} %u`,
    'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;', 'NoDisplay=true', '',
  ].join('\n'));
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(join(env.XDG_CONFIG_HOME, 'mimeapps.list'), [
    '[Default Applications]',
    'x-scheme-handler/http=quirn-test-browser.desktop',
    'x-scheme-handler/https=quirn-test-browser.desktop',
    'x-scheme-handler/mailto=quirn-test-browser.desktop', '',
  ].join('\n'));
}

export function makeEnvironment(workDir, display) {
  const home = join(workDir, 'home');
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_RUNTIME_DIR: join(workDir, 'runtime'),
    XDG_DATA_HOME: join(home, '.local', 'share'),
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_CACHE_HOME: join(home, '.cache'),
    QUIRN_AUTOMATION: '1',
    QUIRN_DIALOG_STANDIN: join(workDir, 'dialog-answer.json'),
    NO_AT_BRIDGE: '1',
    // The web process may still be writing its shader cache when a test cleans up.
    MESA_SHADER_CACHE_DISABLE: 'true',
    GTK_USE_PORTAL: '0',
  };
  delete env.WAYLAND_DISPLAY;
  delete env.DBUS_SESSION_BUS_ADDRESS;
  for (const dir of [home, env.XDG_DATA_HOME, env.XDG_CONFIG_HOME, env.XDG_CACHE_HOME]) mkdirSync(dir, { recursive: true });
  mkdirSync(env.XDG_RUNTIME_DIR, { recursive: true, mode: 0o700 });
  chmodSync(env.XDG_RUNTIME_DIR, 0o700);
  return env;
}

/**
 * Starts the program. Options: args (program arguments), env (extra variables),
 * workDir (reuse a folder, e.g. to restart with the same HOME), cwd.
 */
export async function startApp(options = {}) {
  const workDir = options.workDir || mkdtempSync(join(tmpdir(), 'quirn-e2e-'));
  const ownsWorkDir = !options.workDir;
  const xvfb = await startXvfb();
  const env = { ...makeEnvironment(workDir, xvfb.display), ...(options.env || {}) };
  const browserLog = join(workDir, 'browser-opened.log');
  installBrowserStandIn(env, browserLog);
  const wm = spawn('openbox', ['--sm-disable'], { env, stdio: 'ignore' });

  const port = await freePort();
  const driverProc = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env, cwd: options.cwd || workDir, stdio: ['ignore', 'ignore', 'pipe'],
  });
  let driverLog = '';
  driverProc.stderr.on('data', (d) => { driverLog += d; });
  const url = `http://127.0.0.1:${port}`;
  const app = {
    workDir, env, display: xvfb.display, browserLog, driver: null,
    // WebKitWebDriver starts the program with its own standard error, so this is
    // the program's standard error too (and the web processes').
    stderr: () => driverLog,
    async quit() {
      try { if (this.driver) await this.driver.quit(); } catch { /* already gone */ }
      for (const p of [driverProc, wm, xvfb.proc]) { try { p.kill('SIGTERM'); } catch { /* gone */ } }
      if (ownsWorkDir && !process.env.QUIRN_KEEP_E2E) removeTree(workDir);
    },
  };
  try {
    await waitForHttp(`${url}/status`, 15000);
    const caps = new webdriver.Capabilities({
      'webkitgtk:browserOptions': { binary: programPath, args: options.args || [] },
    });
    app.driver = await webdriver.WebDriver.createSession(new http.Executor(new http.HttpClient(url)), caps);
    await app.driver.manage().setTimeouts({ script: 30000, pageLoad: 30000 });
    await waitFor(app, () => document.readyState === 'complete');
  } catch (e) {
    await app.quit();
    throw new Error(`could not start the program: ${e.message}\n${driverLog}`);
  }

  app.exec = (fn, ...args) => app.driver.executeScript(fn, ...args);
  app.execAsync = (fn, ...args) => app.driver.executeAsyncScript(fn, ...args);
  app.invoke = (command, args = {}) => app.execAsync(function (cmd, a, done) {
    window.__QUIRN__.core.invoke(cmd, a).then((v) => done({ ok: true, value: v }), (e) => done({ ok: false, error: String(e) }));
  }, command, args);
  app.screenshot = async (name) => {
    mkdirSync(screenshotDir, { recursive: true });
    const file = join(screenshotDir, `${name}.png`);
    writeFileSync(file, Buffer.from(await app.driver.takeScreenshot(), 'base64'));
    return file;
  };
  app.x11 = (...args) => spawnSync('xdotool', args, { env, encoding: 'utf8' });
  // The program's visible top-level X windows. A window made or closed while xdotool walks
  // the tree stops it with an X error, listing what it found so far: then it is asked again.
  const visibleWindows = () => {
    let found = null;
    for (let attempt = 0; attempt < 5; attempt += 1) {
      found = app.x11('search', '--onlyvisible', '--name', '^Quirn Markdown Reader$');
      if (!/X Error/.test(found.stderr || '')) break;
    }
    return found.stdout.trim().split('\n').filter(Boolean);
  };
  // The program's top-level X window (the largest of its windows).
  app.windowId = () => {
    const ids = visibleWindows();
    return ids[ids.length - 1];
  };
  app.geometry = () => {
    const out = app.x11('getwindowgeometry', '--shell', app.windowId()).stdout;
    const g = Object.fromEntries(out.trim().split('\n').map((l) => l.split('=')).map(([k, v]) => [k, Number(v)]));
    return { x: g.X, y: g.Y, width: g.WIDTH, height: g.HEIGHT };
  };
  // The program's process id: WebKitWebDriver starts it as its own child.
  app.programPid = () => childrenByParent().get(driverProc.pid)?.[0] ?? null;
  // The web processes showing the program's pages (they may sit under a sandbox launcher).
  app.webProcessPids = () => {
    const program = app.programPid();
    if (program === null) return [];
    return descendantPids(program).filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('WebKitWebProcess');
      } catch {
        return false;
      }
    });
  };
  // The screen's pixels in a rectangle, as RGB bytes: what the user sees, even when
  // WebDriver cannot reach the page (it ends its session when the page's process dies).
  app.grab = ({ x, y, width, height }) => spawnSync('python3', ['-c', GRAB_PIXELS, ...[x, y, width, height].map(String)], {
    env, maxBuffer: 64 << 20,
  }).stdout;
  app.visibleWindowCount = () => visibleWindows().length;
  app.openedInBrowser = () => (existsSync(browserLog) ? readFileSync(browserLog, 'utf8').split('\n').filter(Boolean) : []);
  // Answers the next native open/save dialog with `answer` (a path, a list, or null).
  app.answerNextDialog = (answer) => writeFileSync(env.QUIRN_DIALOG_STANDIN, JSON.stringify(answer));
  // Runs the program again, as a user would while this one runs.
  app.launchSecond = (args = [], opts = {}) => {
    const r = spawnSync(programPath, args, { env, cwd: opts.cwd || workDir, encoding: 'utf8', timeout: 20000 });
    return { code: r.status, signal: r.signal, stdout: r.stdout, stderr: r.stderr };
  };
  return app;
}

const GRAB_PIXELS = `
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary('libX11.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
d = x11.XOpenDisplay(None)
x, y, w, h = map(int, sys.argv[1:5])
img = x11.XGetImage(d, x11.XDefaultRootWindow(d), x, y, w, h, 0xffffffff, 2)
sys.stdout.buffer.write(b''.join(x11.XGetPixel(img, i, j).to_bytes(4, 'little')[:3] for j in range(h) for i in range(w)))
`;

// Process ids by their parent's, read from /proc now.
function childrenByParent() {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch { /* gone */ }
  }
  return children;
}

/** Every process below `pid`, parents before their children. */
export function descendantPids(pid) {
  const children = childrenByParent();
  const found = [];
  const queue = [pid];
  while (queue.length) {
    for (const child of children.get(queue.shift()) || []) {
      found.push(child);
      queue.push(child);
    }
  }
  return found;
}

/**
 * Best-effort removal of a test's folder: a program that closed itself may still
 * have helper processes writing into it for a moment, and that is no test failure.
 */
export function removeTree(dir) {
  try {
    rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch {
    /* left for the system's temporary-file cleaning */
  }
}

/** Polls a page function until it answers truthy; answers that value. */
export async function waitFor(app, fn, { timeout = 10000, args = [] } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await app.driver.executeScript(fn, ...args);
      if (last) return last;
    } catch (e) {
      last = e;
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${fn.toString().slice(0, 120)} (last: ${last})`);
}

export async function waitUntil(check, { timeout = 10000, interval = 100 } = {}) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const v = await check();
    if (v) return v;
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${check.toString().slice(0, 120)}`);
}
