#include "modules/register_module_types.h"

#include "modules/astcenc/register_types.h"
#include "modules/bcdec/register_types.h"
#include "modules/bmp/register_types.h"
#include "modules/dds/register_types.h"
#include "modules/etcpak/register_types.h"
#include "modules/hdr/register_types.h"
#include "modules/jpg/register_types.h"
#include "modules/ktx/register_types.h"
#include "modules/mbedtls/register_types.h"
#include "modules/svg/register_types.h"
#include "modules/tga/register_types.h"
#include "modules/tinyexr/register_types.h"
#include "modules/webp/register_types.h"

namespace register_module_types_local {

struct ModuleEntry {
	void (*initialize)(ModuleInitializationLevel);
	void (*uninitialize)(ModuleInitializationLevel);
};

// The built modules in module order.
constexpr ModuleEntry MODULES[] = {
		{initialize_bmp_module, uninitialize_bmp_module},
		{initialize_hdr_module, uninitialize_hdr_module},
		{initialize_jpg_module, uninitialize_jpg_module},
		{initialize_mbedtls_module, uninitialize_mbedtls_module},
		{initialize_tga_module, uninitialize_tga_module},
		{initialize_webp_module, uninitialize_webp_module},
		{initialize_bcdec_module, uninitialize_bcdec_module},
		{initialize_etcpak_module, uninitialize_etcpak_module},
		{initialize_astcenc_module, uninitialize_astcenc_module},
		{initialize_dds_module, uninitialize_dds_module},
		{initialize_ktx_module, uninitialize_ktx_module},
		{initialize_tinyexr_module, uninitialize_tinyexr_module},
		{initialize_svg_module, uninitialize_svg_module},
};

} // namespace register_module_types_local

using namespace register_module_types_local;

void initialize_modules(ModuleInitializationLevel p_level) {
	for (const ModuleEntry &module : MODULES) {
		module.initialize(p_level);
	}
}

void uninitialize_modules(ModuleInitializationLevel p_level) {
	for (const ModuleEntry &module : MODULES) {
		module.uninitialize(p_level);
	}
}
