#pragma once

// The runtime's process entry on Windows: the command line as UTF-8
// arguments, the OS object for the whole run, then set-up, start, the run
// loop and clean-up. Returns the process exit code.

int windows_main();
