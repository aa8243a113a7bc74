#pragma once

// Records the rendering server hands out by value: the per-frame profile of
// named areas and the usage reports of its textures and meshes.

#include "core/io/image.h"
#include "core/templates/rid.h"
#include "servers/rendering/rendering_server_enums.h"

namespace RenderingServerTypes {

// Timings of one named area of a profiled frame, in milliseconds.
struct FrameProfileArea {
	String name;
	double gpu_msec = 0.0;
	double cpu_msec = 0.0;
};

// One live texture of the texture usage report.
struct TextureInfo {
	RID texture;
	uint32_t width = 0;
	uint32_t height = 0;
	uint32_t depth = 0;
	Image::Format format = Image::FORMAT_L8;
	int64_t bytes = 0;
	String path;
	RenderingServerEnums::TextureType type = RenderingServerEnums::TEXTURE_TYPE_2D;
};

// One stored mesh of the mesh usage report; buffer sizes in bytes.
struct MeshInfo {
	RID mesh;
	String path;
	uint32_t vertex_buffer_size = 0;
	uint32_t attribute_buffer_size = 0;
	uint32_t skin_buffer_size = 0;
	uint32_t index_buffer_size = 0;
	uint32_t blend_shape_buffer_size = 0;
	uint32_t lod_index_buffers_size = 0;
	uint64_t vertex_count = 0;
};

} // namespace RenderingServerTypes
