#include "scene/register_scene_types.h"

#include "core/object/class_db.h"
#include "scene/main/scene_tree.h"
#include "scene/main/window.h"
#include "scene/resources/image_texture.h"
#include "scene/resources/packed_scene.h"
#include "scene/resources/texture.h"

void register_scene_types() {
	ClassDB::register_class<Node>();
	ClassDB::register_class<Window>();
	ClassDB::register_abstract_class<SceneState>();
	ClassDB::register_class<PackedScene>();
	ClassDB::register_class<SceneTree>();

	ClassDB::register_class<Texture>();
	ClassDB::register_class<Texture2D>(true);
	ClassDB::register_class<TextureLayered>(true);
	ClassDB::register_class<Texture3D>(true);
	ClassDB::register_class<ImageTexture>();
	ClassDB::register_abstract_class<ImageTextureLayered>();
	ClassDB::register_class<Texture2DArray>();
	ClassDB::register_class<Cubemap>();
	ClassDB::register_class<CubemapArray>();
	ClassDB::register_class<ImageTexture3D>();
}
