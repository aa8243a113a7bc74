#include "servers/debugger/servers_debugger.h"

#include "core/debugger/engine_debugger.h"
#include "core/io/resource_loader.h"
#include "core/os/os.h"
#include "servers/display_server.h"
#include "servers/rendering_server.h"

#include <algorithm>

namespace servers_debugger_local {

const StringName &capture_name() {
	static const StringName name("servers", true);
	return name;
}

// The class of the resource at p_path: the cached one's, else what the loader
// reads from the file; empty when nothing is there.
String type_from_path(const String &p_path) {
	if (p_path.is_empty() || !ResourceLoader::exists(p_path)) {
		return String();
	}
	if (ResourceCache::has(p_path)) {
		const Ref<Resource> cached = ResourceCache::get_ref(p_path);
		return cached.is_valid() ? cached->get_class() : String();
	}
	return ResourceLoader::get_resource_type(p_path);
}

String texture_type_name(RenderingServerEnums::TextureType p_type) {
	switch (p_type) {
		case RenderingServerEnums::TEXTURE_TYPE_2D:
			return "Texture2D";
		case RenderingServerEnums::TEXTURE_TYPE_LAYERED:
			return "TextureLayered";
		case RenderingServerEnums::TEXTURE_TYPE_3D:
			return "Texture3D";
	}
	return String();
}

ServersDebugger::ResourceInfo texture_usage(const RenderingServerTypes::TextureInfo &p_texture) {
	ServersDebugger::ResourceInfo info;
	info.path = p_texture.path;
	// The front end reads 32 bits: larger textures wrap.
	info.vram = int32_t(uint32_t(uint64_t(p_texture.bytes)));
	info.id = p_texture.texture;
	info.type = texture_type_name(p_texture.type);
	const String path_type = type_from_path(p_texture.path);
	if (!path_type.is_empty()) {
		info.type = path_type;
	}
	info.format = itos(p_texture.width) + "x" + itos(p_texture.height);
	if (p_texture.depth != 0) {
		info.format += "x" + itos(p_texture.depth);
	}
	info.format += " " + Image::get_format_name(p_texture.format);
	return info;
}

uint32_t mesh_vram(const RenderingServerTypes::MeshInfo &p_mesh) {
	// Summed in 32 bits, as the front end reads it.
	return p_mesh.vertex_buffer_size + p_mesh.attribute_buffer_size + p_mesh.skin_buffer_size +
		   p_mesh.index_buffer_size + p_mesh.blend_shape_buffer_size + p_mesh.lod_index_buffers_size;
}

ServersDebugger::ResourceInfo mesh_usage(const RenderingServerTypes::MeshInfo &p_mesh) {
	ServersDebugger::ResourceInfo info;
	info.path = p_mesh.path;
	info.vram = int32_t(mesh_vram(p_mesh));
	info.id = p_mesh.mesh;
	info.type = "Mesh";
	const String path_type = type_from_path(p_mesh.path);
	if (!path_type.is_empty()) {
		info.type = path_type;
	}
	info.format = itos(int64_t(p_mesh.vertex_count)) + " Vertices";
	return info;
}

} // namespace servers_debugger_local

ServersDebugger *ServersDebugger::singleton = nullptr;

bool ServersDebugger::ResourceInfo::operator<(const ResourceInfo &p_other) const {
	if (vram != p_other.vram) {
		return vram > p_other.vram;
	}
	return id.get_id() < p_other.id.get_id();
}

Array ServersDebugger::ResourceUsage::serialize() const {
	Array arr;
	arr.push_back(infos.size() * 4);
	for (const ResourceInfo &info : infos) {
		arr.push_back(info.path);
		arr.push_back(info.format);
		arr.push_back(info.type);
		arr.push_back(info.vram);
	}
	return arr;
}

Error ServersDebugger::_capture(void *, const String &p_cmd, const Array &, bool &r_captured) {
	ERR_FAIL_NULL_V(singleton, ERR_BUG);
	r_captured = true;
	if (p_cmd == "memory") {
		singleton->_send_resource_usage();
	} else if (p_cmd == "draw") {
		singleton->_draw();
	} else if (p_cmd == "foreground") {
		singleton->_move_to_foreground();
	} else {
		r_captured = false;
	}
	return OK;
}

void ServersDebugger::_send_resource_usage() {
	using namespace servers_debugger_local;
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL(rs);
	LocalVector<ResourceInfo> infos;
	List<RenderingServerTypes::TextureInfo> textures;
	rs->texture_list_usage(&textures);
	for (const RenderingServerTypes::TextureInfo &texture : textures) {
		infos.push_back(texture_usage(texture));
	}
	List<RenderingServerTypes::MeshInfo> meshes;
	rs->mesh_list_usage(&meshes);
	for (const RenderingServerTypes::MeshInfo &mesh : meshes) {
		if (mesh_vram(mesh) == 0 && mesh.path.is_empty()) {
			continue;
		}
		infos.push_back(mesh_usage(mesh));
	}
	std::stable_sort(infos.ptr(), infos.ptr() + infos.size());
	ResourceUsage usage;
	for (const ResourceInfo &info : infos) {
		usage.infos.push_back(info);
	}
	EngineDebugger::get_singleton()->send_message("servers:memory_usage", usage.serialize());
}

void ServersDebugger::_draw() {
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL(rs);
	const double now = double(OS::get_singleton()->get_ticks_usec());
	double delta = 0.0;
	if (last_draw_time != 0.0) {
		delta = (now - last_draw_time) / 1000000.0;
	}
	last_draw_time = now;
	rs->sync();
	if (rs->has_changed()) {
		rs->draw(true, delta);
	}
	EngineDebugger::get_singleton()->send_message("servers:drawn", Array());
}

void ServersDebugger::_move_to_foreground() {
	last_draw_time = 0.0;
	if (DisplayServer *display = DisplayServer::get_singleton()) {
		display->window_move_to_foreground(DisplayServer::MAIN_WINDOW_ID);
	}
	servers_profiler->skip_next_frame();
}

void ServersDebugger::initialize() {
	if (EngineDebugger::is_active() && singleton == nullptr) {
		memnew(ServersDebugger);
	}
}

void ServersDebugger::deinitialize() {
	if (singleton) {
		memdelete(singleton);
	}
}

ServersDebugger::ServersDebugger() {
	singleton = this;
	servers_profiler.instantiate();
	servers_profiler->bind("servers");
	visual_profiler.instantiate();
	visual_profiler->bind("visual");
	EngineDebugger::register_message_capture(servers_debugger_local::capture_name(),
											 EngineDebugger::Capture(nullptr, _capture));
}

ServersDebugger::~ServersDebugger() {
	EngineDebugger::unregister_message_capture(servers_debugger_local::capture_name());
	singleton = nullptr;
	visual_profiler.unref();
	servers_profiler.unref();
}
