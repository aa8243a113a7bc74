#include "core/register_core_types.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/core_bind.h"
#include "core/core_bind_engine.h"
#include "core/core_bind_engine_debugger.h"
#include "core/core_bind_geometry_2d.h"
#include "core/core_bind_geometry_3d.h"
#include "core/core_bind_logger.h"
#include "core/core_bind_marshalls.h"
#include "core/core_bind_os.h"
#include "core/core_bind_resource_loader.h"
#include "core/core_bind_resource_saver.h"
#include "core/crypto/aes_context.h"
#include "core/crypto/crypto.h"
#include "core/crypto/crypto_resource_format.h"
#include "core/crypto/hashing_context.h"
#include "core/extension/zvextension_manager.h"
#include "core/extension/zvextension_resource_loader.h"
#include "core/input/input.h"
#include "core/input/input_event.h"
#include "core/input/input_map.h"
#include "core/input/shortcut.h"
#include "core/io/compression.h"
#include "core/io/config_file.h"
#include "core/io/dir_access.h"
#include "core/io/dtls_server.h"
#include "core/io/encoded_object_as_id.h"
#include "core/io/file_access.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/http_client.h"
#include "core/io/image.h"
#include "core/io/image_loader_extension.h"
#include "core/io/image_resource_format.h"
#include "core/io/ip.h"
#include "core/io/json.h"
#include "core/io/json_resource_format.h"
#include "core/io/net_socket.h"
#include "core/io/packed_data_container.h"
#include "core/io/packet_peer_extension.h"
#include "core/io/packet_peer_stream.h"
#include "core/io/packet_peer_udp.h"
#include "core/io/resource.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_importer.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "core/io/socket_server.h"
#include "core/io/stream_peer_buffer.h"
#include "core/io/stream_peer_extension.h"
#include "core/io/stream_peer_gzip.h"
#include "core/io/stream_peer_socket.h"
#include "core/io/stream_peer_tcp.h"
#include "core/io/stream_peer_tls.h"
#include "core/io/tcp_server.h"
#include "core/io/translation_loader_po.h"
#include "core/io/udp_server.h"
#include "core/io/uds_server.h"
#include "core/math/expression.h"
#include "core/math/random_number_generator.h"
#include "core/math/triangle_mesh.h"
#include "core/object/class_db.h"
#include "core/object/core_interned_names.h"
#include "core/object/ref_counted.h"
#include "core/object/script_language_extension.h"
#include "core/object/undo_redo.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/main_loop.h"
#include "core/os/thread.h"
#include "core/os/time.h"
#include "core/string/optimized_translation.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"
#include "core/variant/core_constants.h"
#include "core/variant/variant.h"
#include "core/variant/variant_utility.h"

namespace register_core_types_local {

// The core classes in registration order; each entry registers one class.
// Classes whose subsystem is not built yet join this table when it arrives.
#define ZV_CORE_CLASS(m_class) [] { ClassDB::register_class<m_class>(); }
#define ZV_CORE_ABSTRACT_CLASS(m_class) [] { ClassDB::register_abstract_class<m_class>(); }
#define ZV_CORE_CUSTOM_CLASS(m_class) [] { ClassDB::register_custom_instance_class<m_class>(); }

void (*const CORE_CLASSES[])() = {
		ZV_CORE_CLASS(Object),
		ZV_CORE_CLASS(RefCounted),
		ZV_CORE_CLASS(WeakRef),
		ZV_CORE_CLASS(CoreBind::Special::ClassDB),
		ZV_CORE_CLASS(CoreBind::Mutex),
		ZV_CORE_CLASS(CoreBind::Semaphore),
		ZV_CORE_CLASS(CoreBind::Thread),
		ZV_CORE_CLASS(MainLoop),
		// Script-facing core singletons and classes.
		[] { ClassDB::register_class<CoreBind::Logger>(true); },
		ZV_CORE_CLASS(CoreBind::OS),
		ZV_CORE_CLASS(CoreBind::ResourceLoader),
		ZV_CORE_CLASS(CoreBind::ResourceSaver),
		ZV_CORE_CLASS(UndoRedo),
		ZV_CORE_CLASS(CoreBind::Marshalls),
		ZV_CORE_CLASS(CoreBind::Geometry2D),
		ZV_CORE_CLASS(CoreBind::Geometry3D),
		// Files, directories and project settings.
		ZV_CORE_ABSTRACT_CLASS(FileAccess),
		ZV_CORE_ABSTRACT_CLASS(DirAccess),
		ZV_CORE_ABSTRACT_CLASS(ProjectSettings),
		ZV_CORE_CLASS(CoreBind::Engine),
		// Resources.
		ZV_CORE_CLASS(Resource),
		ZV_CORE_ABSTRACT_CLASS(ResourceUID),
		ZV_CORE_CLASS(ResourceFormatLoader),
		ZV_CORE_CLASS(ResourceFormatSaver),
		ZV_CORE_CLASS(ResourceFormatLoaderBinary),
		ZV_CORE_CLASS(ResourceFormatSaverBinary),
		ZV_CORE_ABSTRACT_CLASS(ResourceImporter),
		ZV_CORE_CLASS(ResourceFormatImporter),
		ZV_CORE_CLASS(ResourceFormatImporterSaver),
		ZV_CORE_CLASS(JSON),
		ZV_CORE_CLASS(ResourceFormatLoaderJSON),
		ZV_CORE_CLASS(ResourceFormatSaverJSON),
		ZV_CORE_CLASS(ConfigFile),
		ZV_CORE_CLASS(ResourceFormatLoaderImage),
		// Images.
		ZV_CORE_CLASS(Image),
		ZV_CORE_ABSTRACT_CLASS(ImageFormatLoader),
		ZV_CORE_CLASS(ImageFormatLoaderExtension),
		// Packed data containers and their views.
		ZV_CORE_CLASS(PackedDataContainer),
		ZV_CORE_ABSTRACT_CLASS(PackedDataContainerRef),
		// Extensions.
		ZV_CORE_CLASS(ZVExtension),
		ZV_CORE_ABSTRACT_CLASS(ZVExtensionManager),
		// Peers.
		ZV_CORE_ABSTRACT_CLASS(StreamPeer),
		ZV_CORE_CLASS(StreamPeerBuffer),
		ZV_CORE_ABSTRACT_CLASS(PacketPeer),
		ZV_CORE_CLASS(PacketPeerStream),
		ZV_CORE_CLASS(StreamPeerExtension),
		ZV_CORE_CLASS(PacketPeerExtension),
		// Binary value encoding.
		ZV_CORE_CLASS(EncodedObjectAsID),
		// Math and geometry.
		ZV_CORE_CLASS(RandomNumberGenerator),
		ZV_CORE_CLASS(Expression),
		ZV_CORE_CLASS(TriangleMesh),
		// Input events, shortcuts, the input map and the input state.
		ZV_CORE_ABSTRACT_CLASS(InputEvent),
		ZV_CORE_ABSTRACT_CLASS(InputEventFromWindow),
		ZV_CORE_ABSTRACT_CLASS(InputEventWithModifiers),
		ZV_CORE_CLASS(InputEventKey),
		ZV_CORE_ABSTRACT_CLASS(InputEventMouse),
		ZV_CORE_CLASS(InputEventMouseButton),
		ZV_CORE_CLASS(InputEventMouseMotion),
		ZV_CORE_CLASS(InputEventJoypadButton),
		ZV_CORE_CLASS(InputEventJoypadMotion),
		ZV_CORE_CLASS(InputEventScreenTouch),
		ZV_CORE_CLASS(InputEventScreenDrag),
		ZV_CORE_CLASS(InputEventAction),
		ZV_CORE_ABSTRACT_CLASS(InputEventGesture),
		ZV_CORE_CLASS(InputEventMagnifyGesture),
		ZV_CORE_CLASS(InputEventPanGesture),
		ZV_CORE_CLASS(InputEventMIDI),
		ZV_CORE_CLASS(InputEventShortcut),
		ZV_CORE_CLASS(Shortcut),
		ZV_CORE_CLASS(InputMap),
		ZV_CORE_ABSTRACT_CLASS(Input),
		// Network.
		ZV_CORE_ABSTRACT_CLASS(IP),
		ZV_CORE_ABSTRACT_CLASS(NetSocket),
		ZV_CORE_CLASS(PacketPeerUDP),
		ZV_CORE_CLASS(UDPServer),
		ZV_CORE_ABSTRACT_CLASS(WorkerThreadPool),
		ZV_CORE_ABSTRACT_CLASS(StreamPeerSocket),
		ZV_CORE_CLASS(StreamPeerTCP),
		ZV_CORE_ABSTRACT_CLASS(SocketServer),
		ZV_CORE_CLASS(TCPServer),
		ZV_CORE_CLASS(StreamPeerUDS),
		ZV_CORE_CLASS(UDSServer),
		ZV_CORE_CUSTOM_CLASS(StreamPeerTLS),
		ZV_CORE_CUSTOM_CLASS(HTTPClient),
		ZV_CORE_CLASS(StreamPeerGZIP),
		ZV_CORE_CUSTOM_CLASS(X509Certificate),
		ZV_CORE_CUSTOM_CLASS(CryptoKey),
		ZV_CORE_ABSTRACT_CLASS(TLSOptions),
		ZV_CORE_CLASS(AESContext),
		ZV_CORE_CLASS(HashingContext),
		ZV_CORE_CUSTOM_CLASS(HMACContext),
		ZV_CORE_CUSTOM_CLASS(Crypto),
		ZV_CORE_CUSTOM_CLASS(PacketPeerDTLS),
		ZV_CORE_CUSTOM_CLASS(DTLSServer),
		// Translations and the translation server.
		ZV_CORE_CLASS(Translation),
		ZV_CORE_CLASS(OptimizedTranslation),
		ZV_CORE_CLASS(TranslationDomain),
		ZV_CORE_CLASS(TranslationServer),
		ZV_CORE_CLASS(TranslationLoaderPO),
		// Calendar and date-time text.
		ZV_CORE_CLASS(Time),
		// Script languages, scripts and their backtraces.
		ZV_CORE_ABSTRACT_CLASS(Script),
		ZV_CORE_CLASS(ScriptExtension),
		ZV_CORE_ABSTRACT_CLASS(ScriptLanguage),
		ZV_CORE_CLASS(ScriptLanguageExtension),
		ZV_CORE_CLASS(ScriptBacktrace),
		// Debugger profilers and the script-facing engine debugger.
		ZV_CORE_CLASS(EngineProfiler),
		ZV_CORE_CLASS(CoreBind::EngineDebugger),
};

ResourceUID *resource_uid = nullptr;
Ref<ResourceFormatLoaderBinary> binary_loader;
Ref<ResourceFormatSaverBinary> binary_saver;
Ref<ResourceFormatImporter> importer;
Ref<ResourceFormatImporterSaver> importer_saver;
Ref<ResourceFormatLoaderJSON> json_loader;
Ref<ResourceFormatSaverJSON> json_saver;
Ref<TranslationLoaderPO> translation_loader_po;
Ref<ResourceFormatSaverCrypto> crypto_saver;
Ref<ResourceFormatLoaderCrypto> crypto_loader;
Ref<ResourceFormatLoaderImage> image_loader;

ZVExtensionManager *zvextension_manager = nullptr;
Ref<ZVExtensionResourceLoader> zvextension_resource_loader;

// The script-facing singletons, registered with the engine under their script names.
Object *core_bind_singletons[8] = {};

void create_core_bind_singletons() {
	core_bind_singletons[0] = memnew(CoreBind::OS);
	core_bind_singletons[1] = memnew(CoreBind::ResourceLoader);
	core_bind_singletons[2] = memnew(CoreBind::ResourceSaver);
	core_bind_singletons[3] = memnew(CoreBind::Marshalls);
	core_bind_singletons[4] = memnew(CoreBind::Geometry3D);
	core_bind_singletons[5] = memnew(CoreBind::Geometry2D);
	core_bind_singletons[6] = memnew(CoreBind::Engine);
	core_bind_singletons[7] = memnew(CoreBind::Special::ClassDB);
}

void unregister_core_singletons() {
	for (Object *&singleton : core_bind_singletons) {
		memdelete(singleton);
		singleton = nullptr;
	}
}

// The script-facing engine debugger, registered under the name "EngineDebugger".
CoreBind::EngineDebugger *engine_debugger_singleton = nullptr;

// The resolver singleton, when the platform installed its factory.
IP *ip = nullptr;

// The engine's one worker thread pool; start-up starts its threads.
WorkerThreadPool *worker_thread_pool = nullptr;

#undef ZV_CORE_CLASS
#undef ZV_CORE_ABSTRACT_CLASS
#undef ZV_CORE_CUSTOM_CLASS

} // namespace register_core_types_local

void register_core_types() {
	CoreInternedNames::create();
	register_global_constants();
	Variant::register_operator_table();
	Variant::register_constructors();
	Variant::register_builtin_methods();
	register_variant_utility_functions();
	Variant::register_member_setters_getters();
	Variant::register_indexed_access();
	Variant::register_keyed_access();
	// Classes bind their signals and constants on the main thread; a caller that
	// has not taken that role yet (a test program) holds it for the registration.
	const bool was_main_thread = Thread::is_main_thread();
	if (!was_main_thread) {
		Thread::make_main_thread();
	}
	for (void (*register_class)() : register_core_types_local::CORE_CLASSES) {
		register_class();
	}
	register_core_types_local::resource_uid = memnew(ResourceUID);
	register_core_types_local::binary_loader.instantiate();
	ResourceLoader::add_resource_format_loader(register_core_types_local::binary_loader);
	register_core_types_local::importer.instantiate();
	ResourceLoader::add_resource_format_loader(register_core_types_local::importer);
	register_core_types_local::binary_saver.instantiate();
	ResourceSaver::add_resource_format_saver(register_core_types_local::binary_saver);
	register_core_types_local::json_loader.instantiate();
	ResourceLoader::add_resource_format_loader(register_core_types_local::json_loader);
	// Before the importer's saver, whose error a UID update that no saver takes reports.
	register_core_types_local::json_saver.instantiate();
	ResourceSaver::add_resource_format_saver(register_core_types_local::json_saver);
	register_core_types_local::crypto_saver.instantiate();
	ResourceSaver::add_resource_format_saver(register_core_types_local::crypto_saver);
	register_core_types_local::importer_saver.instantiate();
	ResourceSaver::add_resource_format_saver(register_core_types_local::importer_saver);
	register_core_types_local::translation_loader_po.instantiate();
	ResourceLoader::add_resource_format_loader(register_core_types_local::translation_loader_po);
	register_core_types_local::crypto_loader.instantiate();
	ResourceLoader::add_resource_format_loader(register_core_types_local::crypto_loader);
	register_core_types_local::image_loader.instantiate();
	ResourceLoader::add_resource_format_loader(register_core_types_local::image_loader);
	if (!was_main_thread) {
		Thread::release_main_thread();
	}
	// Plain structures that extensions share with the engine, with their declarations and sizes.
	ClassDB::register_native_struct("ObjectID", "uint64_t id = 0", sizeof(ObjectID));
	ClassDB::register_native_struct("AudioFrame", "float left;float right", 2 * sizeof(float));
	ClassDB::register_native_struct("ScriptLanguageExtensionProfilingInfo",
									"StringName signature;uint64_t call_count;uint64_t total_time;uint64_t self_time",
									sizeof(ScriptLanguage::ProfilingInfo));
	register_core_types_local::worker_thread_pool = memnew(WorkerThreadPool);
	register_core_types_local::zvextension_manager = memnew(ZVExtensionManager);
	register_core_types_local::zvextension_resource_loader.instantiate();
	ResourceLoader::add_resource_format_loader(register_core_types_local::zvextension_resource_loader);
	register_core_types_local::create_core_bind_singletons();
	register_core_types_local::engine_debugger_singleton = memnew(CoreBind::EngineDebugger);
	if (IP::has_create_func()) {
		register_core_types_local::ip = IP::create();
	}
}

void register_early_core_singletons() {
	using register_core_types_local::core_bind_singletons;
	Engine *engine = Engine::get_singleton();
	engine->add_singleton(Engine::Singleton("Engine", core_bind_singletons[6]));
	engine->add_singleton(Engine::Singleton("ProjectSettings", ProjectSettings::get_singleton()));
	engine->add_singleton(Engine::Singleton("OS", core_bind_singletons[0]));
	engine->add_singleton(Engine::Singleton("Time", Time::get_singleton()));
	engine->add_singleton(Engine::Singleton("ClassDB", core_bind_singletons[7]));
}

void register_core_singletons() {
	using register_core_types_local::core_bind_singletons;
	Engine *engine = Engine::get_singleton();
	// Without a platform resolver there is no IP object to publish.
	if (register_core_types_local::ip) {
		engine->add_singleton(Engine::Singleton("IP", register_core_types_local::ip, "IP"));
	}
	engine->add_singleton(Engine::Singleton("Geometry2D", core_bind_singletons[5]));
	engine->add_singleton(Engine::Singleton("Geometry3D", core_bind_singletons[4]));
	engine->add_singleton(Engine::Singleton("ResourceLoader", core_bind_singletons[1]));
	engine->add_singleton(Engine::Singleton("ResourceSaver", core_bind_singletons[2]));
	engine->add_singleton(Engine::Singleton("Marshalls", core_bind_singletons[3]));
	engine->add_singleton(Engine::Singleton("TranslationServer", TranslationServer::get_singleton()));
	engine->add_singleton(Engine::Singleton("Input", Input::get_singleton()));
	engine->add_singleton(Engine::Singleton("InputMap", InputMap::get_singleton()));
	engine->add_singleton(Engine::Singleton("EngineDebugger", register_core_types_local::engine_debugger_singleton));
	engine->add_singleton(Engine::Singleton("ZVExtensionManager", register_core_types_local::zvextension_manager));
	engine->add_singleton(Engine::Singleton("ResourceUID", register_core_types_local::resource_uid));
	engine->add_singleton(Engine::Singleton("WorkerThreadPool", register_core_types_local::worker_thread_pool));
}

void unregister_core_types() {
	if (register_core_types_local::worker_thread_pool) {
		memdelete(register_core_types_local::worker_thread_pool);
		register_core_types_local::worker_thread_pool = nullptr;
	}
	memdelete(register_core_types_local::engine_debugger_singleton);
	register_core_types_local::engine_debugger_singleton = nullptr;
	register_core_types_local::unregister_core_singletons();
	ResourceLoader::shutdown_load_tasks();
	ResourceLoader::remove_resource_format_loader(register_core_types_local::binary_loader);
	register_core_types_local::binary_loader.unref();
	ResourceLoader::remove_resource_format_loader(register_core_types_local::importer);
	register_core_types_local::importer.unref();
	ResourceSaver::remove_resource_format_saver(register_core_types_local::binary_saver);
	register_core_types_local::binary_saver.unref();
	ResourceSaver::remove_resource_format_saver(register_core_types_local::importer_saver);
	register_core_types_local::importer_saver.unref();
	ResourceLoader::remove_resource_format_loader(register_core_types_local::json_loader);
	register_core_types_local::json_loader.unref();
	ResourceSaver::remove_resource_format_saver(register_core_types_local::json_saver);
	register_core_types_local::json_saver.unref();
	ResourceLoader::remove_resource_format_loader(register_core_types_local::translation_loader_po);
	register_core_types_local::translation_loader_po.unref();
	ResourceSaver::remove_resource_format_saver(register_core_types_local::crypto_saver);
	register_core_types_local::crypto_saver.unref();
	ResourceLoader::remove_resource_format_loader(register_core_types_local::crypto_loader);
	register_core_types_local::crypto_loader.unref();
	ResourceLoader::remove_resource_format_loader(register_core_types_local::image_loader);
	register_core_types_local::image_loader.unref();
	ResourceCache::clear();
	memdelete(register_core_types_local::resource_uid);
	register_core_types_local::resource_uid = nullptr;
	ResourceLoader::remove_resource_format_loader(register_core_types_local::zvextension_resource_loader);
	register_core_types_local::zvextension_resource_loader.unref();
	memdelete(register_core_types_local::zvextension_manager);
	register_core_types_local::zvextension_manager = nullptr;
	if (register_core_types_local::ip) {
		memdelete(register_core_types_local::ip);
		register_core_types_local::ip = nullptr;
	}
	FileAccessEncrypted::deinitialize();
	Compression::cleanup();
	ClassDB::cleanup_defaults();
	ObjectDB::cleanup();
	ClassDB::cleanup();
	CoreInternedNames::free_singleton();
	Variant::unregister_builtin_methods();
	unregister_global_constants();
	unregister_variant_utility_functions();
	Variant::unregister_member_setters_getters();
}
