#pragma once

// A small text resource format for loader tests: files ending ".probe" hold
// one directive per line: "value N", "dep PATH" (loads another resource while
// loading), "sleep MS", "fail" (the load fails with ERR_FILE_CORRUPT) and
// "connect PATH" (connects the dependency's change signal during the load).

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

#include <atomic>
#include <chrono>
#include <thread>

class ProbeResource : public Resource {
	ZVCLASS(ProbeResource, Resource);

	int value = 0;

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_value", &ProbeResource::set_value);
		ClassDB::bind_method("get_value", &ProbeResource::get_value);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
	}

public:
	Ref<Resource> dependency;
	std::atomic<int> changes{0};

	void set_value(int p_value) {
		value = p_value;
		emit_changed();
	}
	int get_value() const { return value; }
	void on_changed() { changes++; }
};

class ProbeFormatLoader : public ResourceFormatLoader {
	ZVCLASS(ProbeFormatLoader, ResourceFormatLoader);

public:
	std::atomic<int> loads{0};

	Ref<Resource> load(const String &p_path, const String &, Error *r_error, bool, float *r_progress,
					   CacheMode) override {
		loads++;
		Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
		if (file.is_null()) {
			if (r_error) {
				*r_error = ERR_CANT_OPEN;
			}
			return Ref<Resource>();
		}
		Ref<ProbeResource> resource(memnew(ProbeResource));
		while (!file->eof_reached()) {
			const String line = file->get_line().strip_edges();
			const String argument = line.get_slicec(' ', 1);
			if (line.begins_with("value ")) {
				resource->set_value(int(argument.to_int()));
			} else if (line.begins_with("dep ") || line.begins_with("connect ")) {
				Error err = OK;
				resource->dependency = ResourceLoader::load(argument, String(), CACHE_MODE_REUSE, &err);
				if (line.begins_with("connect ") && resource->dependency.is_valid()) {
					resource->dependency->connect_changed(callable_mp(resource.ptr(), &ProbeResource::on_changed));
					resource->dependency->emit_changed();
				}
			} else if (line.begins_with("sleep ")) {
				std::this_thread::sleep_for(std::chrono::milliseconds(argument.to_int()));
			} else if (line == "fail") {
				if (r_error) {
					*r_error = ERR_FILE_CORRUPT;
				}
				return Ref<Resource>();
			}
			if (r_progress) {
				*r_progress = 0.5f;
			}
		}
		if (r_error) {
			*r_error = OK;
		}
		return resource;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override { p_extensions->push_back("probe"); }
	bool handles_type(const String &p_type) const override { return p_type == "ProbeResource"; }
	String get_resource_type(const String &p_path) const override {
		return p_path.get_extension() == "probe" ? "ProbeResource" : "";
	}
	void get_dependencies(const String &p_path, List<String> *p_dependencies, bool) override {
		Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
		while (file.is_valid() && !file->eof_reached()) {
			const String line = file->get_line();
			if (line.begins_with("dep ")) {
				p_dependencies->push_back(line.get_slicec(' ', 1));
			}
		}
	}
};
