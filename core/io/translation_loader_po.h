#pragma once

// Reads gettext message catalogues, text (.po) and compiled (.mo, little-endian),
// into Translation resources. Catalogues are outside input: malformed entries
// fail the load with a report, and every length and offset of a compiled
// catalogue is checked against the file before it is used. Holds no state, so
// loads may run on several threads at once.

#include "core/io/resource_loader.h"

class FileAccess;
class Translation;

class TranslationLoaderPO : public ResourceFormatLoader {
	ZVCLASS(TranslationLoaderPO, ResourceFormatLoader);

	// The text form, read line by line from the start of the file.
	static Ref<Resource> load_po(const Ref<FileAccess> &p_file, Error *r_error);

public:
	// The "Plural-Forms" line of a header text, key included, up to its line feed.
	static String plural_rule_line(const String &p_config);
	// Applies the header's language lines; null when there is no header.
	static Ref<Resource> finish(const Ref<Translation> &p_translation, const String &p_config, const String &p_path,
								Error *r_error);
	// A Translation read from the open file, or null with r_error left at
	// ERR_FILE_CORRUPT.
	static Ref<Resource> load_translation(const Ref<FileAccess> &p_file, Error *r_error = nullptr);

	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
					   bool p_use_sub_threads = false, float *r_progress = nullptr,
					   CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
};
