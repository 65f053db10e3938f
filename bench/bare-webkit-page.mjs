// The yardstick for the start-up bench: the smallest WebKitGTK program that opens a
// window of the program's size and shows a local page. It prints, when the page has
// loaded, the same line as the program does under QUIRN_TRACE_STARTUP, with the time
// since process start taken the same way (from /proc).
import { execSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

const source = String.raw`
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static double process_uptime_ms(void) {
  gchar *stat = NULL, *uptime = NULL;
  double result = -1;
  if (g_file_get_contents("/proc/self/stat", &stat, NULL, NULL) &&
      g_file_get_contents("/proc/uptime", &uptime, NULL, NULL)) {
    gchar **fields = g_strsplit(strrchr(stat, ')') + 2, " ", 0);
    if (g_strv_length(fields) > 19) {
      double started_s = g_ascii_strtod(fields[19], NULL) / (double)sysconf(_SC_CLK_TCK);
      result = (g_ascii_strtod(uptime, NULL) - started_s) * 1000.0;
    }
    g_strfreev(fields);
  }
  g_free(stat);
  g_free(uptime);
  return result;
}

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) g_printerr("quirn: page loaded %.1f ms\n", process_uptime_ms());
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget *view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_main();
  return 0;
}
`;

const page = `<!DOCTYPE html>
<html><head><meta charset="UTF-8"><title>Bare page</title></head>
<body><h2>Bare page</h2><p>A local file in a plain WebKitGTK view.</p></body></html>
`;

/** Compiles the bare program into dir; returns its path and the file: address of its page. */
export function buildBarePage(dir) {
  const sourcePath = join(dir, 'bare-webkit-page.c');
  const program = join(dir, 'bare-webkit-page');
  const pagePath = join(dir, 'bare-page.html');
  writeFileSync(sourcePath, source);
  writeFileSync(pagePath, page);
  execSync(`cc -O2 -o '${program}' '${sourcePath}' $(pkg-config --cflags --libs webkit2gtk-4.1)`, { stdio: 'inherit' });
  return { program, url: `file://${pagePath}` };
}
