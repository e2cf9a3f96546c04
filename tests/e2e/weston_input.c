/* A weston module that gives the compositor one seat with a pointer and a
 * keyboard, driven by lines read from a FIFO, so that a test sends input
 * the way a user's devices do: through the compositor, which picks the
 * focus, activates windows and delivers the events to the client.
 *
 *   weston --modules=/path/weston_input.so   with ZEICHNEN_WESTON_INPUT=/path/fifo
 *
 * Lines: "move X Y" (compositor coordinates), "button CODE 1|0",
 * "key CODE 1|0" (evdev codes, 1 pressed, 0 released).
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>
#include <wayland-server.h>

/* From libweston's backend interface, which libweston exports but does not install. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
int weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_pointer_frame(struct weston_seat *seat);

struct input {
	struct weston_seat seat;
	int fd;
	char line[256];
	size_t used;
};

static void run_line(struct input *in, const char *line)
{
	struct timespec now;
	double x, y;
	int code, pressed;

	weston_compositor_get_time(&now);
	if (sscanf(line, "move %lf %lf", &x, &y) == 2) {
		notify_motion_absolute(&in->seat, &now, x, y);
		notify_pointer_frame(&in->seat);
	} else if (sscanf(line, "button %d %d", &code, &pressed) == 2) {
		notify_button(&in->seat, &now, code,
			      pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
		notify_pointer_frame(&in->seat);
	} else if (sscanf(line, "key %d %d", &code, &pressed) == 2) {
		notify_key(&in->seat, &now, (uint32_t)code,
			   pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
			   STATE_UPDATE_AUTOMATIC);
	} else {
		weston_log("weston_input: unknown line '%s'\n", line);
	}
}

static int readable(int fd, uint32_t mask, void *data)
{
	struct input *in = data;
	ssize_t n;
	char *end;

	(void)mask;
	n = read(fd, in->line + in->used, sizeof in->line - 1 - in->used);
	if (n <= 0)
		return 0;
	in->used += (size_t)n;
	in->line[in->used] = '\0';
	while ((end = strchr(in->line, '\n'))) {
		*end = '\0';
		run_line(in, in->line);
		in->used -= (size_t)(end + 1 - in->line);
		memmove(in->line, end + 1, in->used + 1);
	}
	if (in->used == sizeof in->line - 1)
		in->used = 0; /* a line too long for any command */
	return 0;
}

/* weston calls every module through this signature. */
WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])  // NOLINT(readability-non-const-parameter)
{
	const char *path = getenv("ZEICHNEN_WESTON_INPUT");
	struct input *in;

	(void)argc;
	(void)argv;
	if (!path) {
		weston_log("weston_input: ZEICHNEN_WESTON_INPUT is not set\n");
		return -1;
	}
	in = calloc(1, sizeof *in);
	if (!in)
		return -1;
	/* Read and write: the FIFO then never reads as ended between writers. */
	in->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
	if (in->fd < 0) {
		weston_log("weston_input: cannot open %s: %s\n", path, strerror(errno));
		free(in);
		return -1;
	}
	weston_seat_init(&in->seat, compositor, "default");
	if (weston_seat_init_pointer(&in->seat) < 0 || weston_seat_init_keyboard(&in->seat, NULL) < 0)
		return -1;
	wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), in->fd, WL_EVENT_READABLE,
			     readable, in);
	weston_log("weston_input: reading input from %s\n", path);
	return 0;
}
