// A small shared library the dynamic-library tests load.

extern "C" __attribute__((visibility("default"))) int zv_test_library_answer() {
	return 42;
}
