// Another desktop program to drag files from: a small GTK window that, dragged with the
// primary button, offers the file addresses given on its command line as text/uri-list,
// the way a file manager does. Compiled once per test file.
import { execSync, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const DRAG_SOURCE_TITLE = 'Drag source';

const source = `
#include <gtk/gtk.h>

static gchar **uris;

static void on_drag_data_get(GtkWidget *widget, GdkDragContext *context, GtkSelectionData *data,
                             guint info, guint time, gpointer user_data) {
  gtk_selection_data_set_uris(data, uris);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  uris = g_new0(gchar *, argc);
  for (int i = 1; i < argc; i++) uris[i - 1] = argv[i];

  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "${DRAG_SOURCE_TITLE}");
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
  GtkWidget *box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("files"));
  gtk_container_add(GTK_CONTAINER(window), box);

  GtkTargetEntry target = {"text/uri-list", 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_drag_data_get), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
`;

/** Compiles the drag source into dir; answers the program's path. */
export function buildDragSource(dir) {
  const sourcePath = join(dir, 'drag-source.c');
  const program = join(dir, 'drag-source');
  writeFileSync(sourcePath, source);
  execSync(`cc -o '${program}' '${sourcePath}' $(pkg-config --cflags --libs gtk+-3.0)`, { stdio: 'inherit' });
  return program;
}

/** Starts the drag source on the app's display, offering these addresses. */
export function startDragSource(program, app, uris) {
  return spawn(program, uris, { env: app.env, stdio: 'ignore' });
}
