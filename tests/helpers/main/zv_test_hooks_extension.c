/* A native extension that only registers main loop callbacks. Each callback
 * writes one line to the standard output, so a test that runs the program can
 * see when start-up, every frame and clean-up reach the extensions. */

#include <stdint.h>
#include <stdio.h>

typedef void (*FunctionPtr)(void);
typedef FunctionPtr (*GetProcAddress)(const char *);

typedef struct {
	int32_t minimum_level;
	void *user_data;
	void (*initialize)(void *, int32_t);
	void (*deinitialize)(void *, int32_t);
} Initialization;

typedef struct {
	void (*startup)(void);
	void (*shutdown)(void);
	void (*frame)(void);
} MainLoopCallbacks;

typedef void (*RegisterMainLoopCallbacks)(void *, const MainLoopCallbacks *);

static void say(const char *p_line) {
	fputs(p_line, stdout);
	fflush(stdout);
}

static void on_startup(void) {
	say("hooks: startup\n");
}

static void on_frame(void) {
	say("hooks: frame\n");
}

static void on_shutdown(void) {
	say("hooks: shutdown\n");
}

static void initialize(void *p_userdata, int32_t p_level) {
	(void)p_userdata;
	(void)p_level;
}

static const MainLoopCallbacks callbacks = {on_startup, on_shutdown, on_frame};

uint8_t zv_test_hooks_init(GetProcAddress p_get_proc_address, void *p_library, Initialization *r_initialization) {
	RegisterMainLoopCallbacks register_callbacks =
			(RegisterMainLoopCallbacks)p_get_proc_address("register_main_loop_callbacks");
	if (!register_callbacks) {
		return 0;
	}
	register_callbacks(p_library, &callbacks);
	r_initialization->minimum_level = 0;
	r_initialization->user_data = NULL;
	r_initialization->initialize = initialize;
	r_initialization->deinitialize = initialize;
	return 1;
}
