// A small program the process tests start: its first argument says what to do.
//   args A B ...   prints each argument as "[A]" on its own line
//   exit N         ends with exit code N
//   stderr TEXT    writes TEXT to standard error and "out" to standard output
//   lines          prints "one\ntwo" without a final line end
//   sleep          sleeps ten seconds
//   cwd            prints the working directory
//   echo           copies one line of standard input to standard output and
//                  writes "err" to standard error

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv) {
	if (argc < 2) {
		return 2;
	}
	const char *command = argv[1];
	if (strcmp(command, "args") == 0) {
		for (int i = 2; i < argc; i++) {
			printf("[%s]\n", argv[i]);
		}
	} else if (strcmp(command, "exit") == 0 && argc > 2) {
		return atoi(argv[2]);
	} else if (strcmp(command, "stderr") == 0 && argc > 2) {
		fprintf(stderr, "%s\n", argv[2]);
		printf("out\n");
	} else if (strcmp(command, "lines") == 0) {
		printf("one\ntwo");
	} else if (strcmp(command, "sleep") == 0) {
		sleep(10);
	} else if (strcmp(command, "echo") == 0) {
		char line[256] = {};
		if (fgets(line, sizeof(line), stdin)) {
			fputs(line, stdout);
		}
		fputs("err\n", stderr);
	} else if (strcmp(command, "cwd") == 0) {
		char buffer[4096];
		printf("%s\n", getcwd(buffer, sizeof(buffer)));
	}
	return 0;
}
