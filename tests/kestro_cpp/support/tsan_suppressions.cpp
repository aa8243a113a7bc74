// Suppressions the thread sanitizer reads at start-up in the test programs that
// load libkestro_cpp.
// Libraries under OpenCV are not built with the sanitizer: their own locks and
// worker threads are invisible to it, so their internal memory handling shows
// as races. GStreamer and GLib run the live test pattern, FFmpeg encodes and
// decodes on threads of its own, GDAL comes with imgcodecs.

extern "C" const char *__tsan_default_suppressions();

extern "C" const char *__tsan_default_suppressions() {
	return ""
		   "called_from_lib:libglib-2.0.so.0\n"
		   "called_from_lib:libgobject-2.0.so.0\n"
		   "called_from_lib:libgstreamer-1.0.so.0\n"
		   "called_from_lib:libgstbase-1.0.so.0\n"
		   "called_from_lib:libgstapp-1.0.so.0\n"
		   "called_from_lib:libgstvideo-1.0.so.0\n"
		   "called_from_lib:libgstvideotestsrc.so\n"
		   "called_from_lib:libgstvideoconvertscale.so\n"
		   "called_from_lib:libgstapp.so\n"
		   "called_from_lib:libgstcoreelements.so\n"
		   "called_from_lib:libavutil.so.57\n"
		   "called_from_lib:libavcodec.so.59\n"
		   "called_from_lib:libavformat.so.59\n"
		   "called_from_lib:libgdal.so.32\n"
		   "race:libgst*\n"
		   "race:libglib-2.0.so.0\n"
		   "race:libgobject-2.0.so.0\n"
		   "race:libav*\n"
		   "mutex:libgobject-2.0.so.0\n"
		   "deadlock:libgdal.so.32\n";
}
