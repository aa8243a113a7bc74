#include "core/core_bind_os.h"

#include "core/os/os.h"
#include "core/variant/dictionary.h"

namespace core_bind_os_system_local {

Vector<String> to_packed(const List<String> &p_list) {
	Vector<String> result;
	for (const String &item : p_list) {
		result.push_back(item);
	}
	return result;
}

} // namespace core_bind_os_system_local

namespace CoreBind {

String OS::get_name() const {
	return ::OS::get_singleton()->get_name();
}

String OS::get_distribution_name() const {
	return ::OS::get_singleton()->get_distribution_name();
}

String OS::get_version() const {
	return ::OS::get_singleton()->get_version();
}

String OS::get_version_alias() const {
	return ::OS::get_singleton()->get_version_alias();
}

String OS::get_model_name() const {
	return ::OS::get_singleton()->get_model_name();
}

int OS::get_processor_count() const {
	return ::OS::get_singleton()->get_processor_count();
}

String OS::get_processor_name() const {
	return ::OS::get_singleton()->get_processor_name();
}

String OS::get_unique_id() const {
	return ::OS::get_singleton()->get_unique_id();
}

String OS::get_locale() const {
	return ::OS::get_singleton()->get_locale();
}

String OS::get_locale_language() const {
	return get_locale().left(3).remove_char('_');
}

Vector<String> OS::get_video_adapter_driver_info() const {
	return ::OS::get_singleton()->get_video_adapter_driver_info();
}

String OS::get_executable_path() const {
	return ::OS::get_singleton()->get_executable_path();
}

Vector<String> OS::get_cmdline_args() {
	return core_bind_os_system_local::to_packed(::OS::get_singleton()->get_cmdline_args());
}

Vector<String> OS::get_cmdline_user_args() {
	return core_bind_os_system_local::to_packed(::OS::get_singleton()->get_cmdline_user_args());
}

bool OS::has_environment(const String &p_var) const {
	return ::OS::get_singleton()->has_environment(p_var);
}

String OS::get_environment(const String &p_var) const {
	return ::OS::get_singleton()->get_environment(p_var);
}

void OS::set_environment(const String &p_var, const String &p_value) const {
	::OS::get_singleton()->set_environment(p_var, p_value);
}

void OS::unset_environment(const String &p_var) const {
	::OS::get_singleton()->unset_environment(p_var);
}

String OS::get_user_data_dir() const {
	return ::OS::get_singleton()->get_user_data_dir();
}

String OS::get_config_dir() const {
	return ::OS::get_singleton()->get_config_dir();
}

String OS::get_data_dir() const {
	return ::OS::get_singleton()->get_data_dir();
}

String OS::get_cache_dir() const {
	return ::OS::get_singleton()->get_cache_dir();
}

String OS::get_temp_dir() const {
	return ::OS::get_singleton()->get_temp_dir();
}

String OS::get_system_dir(SystemDir p_dir, bool p_shared_storage) const {
	return ::OS::get_singleton()->get_system_dir(::OS::SystemDir(p_dir), p_shared_storage);
}

bool OS::is_userfs_persistent() const {
	return ::OS::get_singleton()->is_userfs_persistent();
}

Error OS::move_to_trash(const String &p_path) const {
	return ::OS::get_singleton()->move_to_trash(p_path);
}

Dictionary OS::get_memory_info() const {
	return ::OS::get_singleton()->get_memory_info();
}

uint64_t OS::get_static_memory_usage() const {
	return ::OS::get_singleton()->get_static_memory_usage();
}

uint64_t OS::get_static_memory_peak_usage() const {
	return ::OS::get_singleton()->get_static_memory_peak_usage();
}

bool OS::is_debug_build() const {
	return false;
}

bool OS::is_stdout_verbose() const {
	return ::OS::get_singleton()->is_stdout_verbose();
}

bool OS::is_sandboxed() const {
	return ::OS::get_singleton()->is_sandboxed();
}

bool OS::request_permission(const String &p_name) {
	return ::OS::get_singleton()->request_permission(p_name);
}

bool OS::request_permissions() {
	return ::OS::get_singleton()->request_permissions();
}

Vector<String> OS::get_granted_permissions() const {
	return ::OS::get_singleton()->get_granted_permissions();
}

void OS::revoke_granted_permissions() {
	::OS::get_singleton()->revoke_granted_permissions();
}

} // namespace CoreBind
