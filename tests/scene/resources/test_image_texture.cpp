#include "scene/resources/image_texture.h"

#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/variant/typed_array.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/scene/scene_types_registration.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_image_texture_local {

// An image whose every pixel differs from its neighbours and from other seeds.
Ref<Image> make_image(int p_width, int p_height, Image::Format p_format = Image::FORMAT_RGBA8, int p_seed = 0) {
	Ref<Image> image = Image::create_empty(p_width, p_height, false, p_format);
	for (int y = 0; y < p_height; y++) {
		for (int x = 0; x < p_width; x++) {
			image->set_pixel(x, y,
							 Color((x * 16 + p_seed * 40) % 256 / 255.0f, (y * 16) % 256 / 255.0f,
								   float(p_seed % 5) / 5.0f, 1.0f));
		}
	}
	return image;
}

// Counts the "changed" signals of the texture it listens to.
class TextureChangeCounter : public Object {
	ZVCLASS(TextureChangeCounter, Object);

public:
	int changes = 0;
	void on_changed() { changes++; }
};

bool same_pixels(const Ref<Image> &p_a, const Ref<Image> &p_b) {
	return p_a.is_valid() && p_b.is_valid() && p_a->get_width() == p_b->get_width() &&
		   p_a->get_height() == p_b->get_height() && p_a->get_format() == p_b->get_format() &&
		   p_a->get_data() == p_b->get_data();
}

// A rendering server for the textures to live on, and the scene classes registered.
class ImageTextureTest : public testing::Test {
protected:
	static void SetUpTestSuite() { register_scene_types_on_main_thread(); }
	void SetUp() override { server = memnew(RenderingServerDefault); }
	void TearDown() override {
		EXPECT_EQ(server->get_texture_storage().get_texture_count(), 0u) << "a texture was left on the server";
		memdelete(server);
	}

	uint32_t texture_count() const { return server->get_texture_storage().get_texture_count(); }

	RenderingServerDefault *server = nullptr;
};

TEST_F(ImageTextureTest, CreateFromImageRefusesNullAndEmptyImages) {
	ErrorCapture capture;
	EXPECT_TRUE(ImageTexture::create_from_image(Ref<Image>()).is_null());
	Ref<Image> empty;
	empty.instantiate();
	EXPECT_TRUE(ImageTexture::create_from_image(empty).is_null());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Invalid image: null", "Invalid image: image is empty"}));
	EXPECT_EQ(texture_count(), 0u);
}

TEST_F(ImageTextureTest, HoldsTheImageOnTheServerAndReadsItBack) {
	const Ref<Image> image = make_image(16, 8);
	Ref<ImageTexture> texture = ImageTexture::create_from_image(image);
	ASSERT_TRUE(texture.is_valid());
	EXPECT_EQ(texture->get_size(), Vector2(16, 8));
	EXPECT_EQ(texture->get_format(), Image::FORMAT_RGBA8);
	EXPECT_FALSE(texture->has_mipmaps());
	// The server keeps its own copy: changing the caller's image later changes nothing.
	const Ref<Image> original = make_image(16, 8);
	image->fill(Color(0, 0, 0, 1));
	EXPECT_TRUE(same_pixels(texture->get_image(), original));
	EXPECT_EQ(texture_count(), 1u);
	texture.unref();
	EXPECT_EQ(texture_count(), 0u);
}

TEST_F(ImageTextureTest, HasAlphaOnlyForEightBitFormatsWithAlpha) {
	const struct {
		Image::Format format;
		bool alpha;
	} cases[] = {{Image::FORMAT_RGBA8, true}, {Image::FORMAT_LA8, true},	{Image::FORMAT_RGB8, false},
				 {Image::FORMAT_L8, false},	  {Image::FORMAT_RGBAF, false}, {Image::FORMAT_RGBAH, false}};
	for (const auto &c : cases) {
		const Ref<ImageTexture> texture = ImageTexture::create_from_image(make_image(2, 2, c.format));
		EXPECT_EQ(texture->has_alpha(), c.alpha) << Image::get_format_name(c.format).utf8().get_data();
	}
}

TEST_F(ImageTextureTest, NewContentKeepsTheHandleHoldersSee) {
	Ref<ImageTexture> texture;
	texture.instantiate();
	EXPECT_TRUE(texture->get_image().is_null());
	const RID placeholder = texture->get_rid();
	ASSERT_TRUE(placeholder.is_valid());
	texture->set_image(make_image(4, 4));
	EXPECT_EQ(texture->get_rid(), placeholder);
	texture->set_image(make_image(8, 2, Image::FORMAT_RGB8, 3));
	EXPECT_EQ(texture->get_rid(), placeholder);
	EXPECT_TRUE(same_pixels(server->texture_2d_get(placeholder), make_image(8, 2, Image::FORMAT_RGB8, 3)));
	EXPECT_EQ(texture_count(), 1u);
}

TEST_F(ImageTextureTest, NullImageIsReportedOnlyOnceTheTextureHoldsOne) {
	ErrorCapture capture;
	Ref<ImageTexture> texture;
	texture.instantiate();
	texture->set_image(Ref<Image>());
	EXPECT_TRUE(capture.get_shown_errors().empty());
	texture->set_image(make_image(2, 2));
	texture->set_image(Ref<Image>());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Invalid image"});
	EXPECT_EQ(texture->get_width(), 2);
}

TEST_F(ImageTextureTest, UpdateRefusesAnotherShape) {
	Ref<Image> mipmapped = make_image(4, 4);
	mipmapped->generate_mipmaps();
	const struct {
		const char *name;
		bool initialised;
		Ref<Image> image;
		const char *message;
	} cases[] = {
			{"new texture", false, make_image(4, 4), "Texture is not initialized."},
			{"null image", true, Ref<Image>(), "Invalid image"},
			{"other size", true, make_image(4, 2), "The new image dimensions must match the texture size."},
			{"other format", true, make_image(4, 4, Image::FORMAT_RGB8),
			 "The new image format must match the texture's image format."},
			{"mipmaps added", true, mipmapped,
			 "The new image mipmaps configuration must match the texture's image mipmaps configuration"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Ref<ImageTexture> texture;
		texture.instantiate();
		if (c.initialised) {
			texture->set_image(make_image(4, 4));
		}
		ErrorCapture capture;
		texture->update(c.image);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.message});
		if (c.initialised) {
			EXPECT_TRUE(same_pixels(texture->get_image(), make_image(4, 4)));
		}
	}
}

TEST_F(ImageTextureTest, UpdateStreamsFramesIntoTheSameTexture) {
	TextureChangeCounter counter;
	Ref<ImageTexture> texture = ImageTexture::create_from_image(make_image(4, 4));
	const RID rid = texture->get_rid();
	texture->connect_changed(callable_mp(&counter, &TextureChangeCounter::on_changed));
	for (int frame = 1; frame <= 3; frame++) {
		texture->update(make_image(4, 4, Image::FORMAT_RGBA8, frame));
		EXPECT_TRUE(same_pixels(texture->get_image(), make_image(4, 4, Image::FORMAT_RGBA8, frame)));
	}
	EXPECT_EQ(counter.changes, 3);
	EXPECT_EQ(texture->get_rid(), rid);
}

TEST_F(ImageTextureTest, SizeOverrideChangesTheReportedSizeAndRefusesLaterUpdates) {
	Ref<ImageTexture> texture = ImageTexture::create_from_image(make_image(16, 8));
	texture->set_size_override(Vector2i(32, 0));
	EXPECT_EQ(texture->get_size(), Vector2(32, 8));
	EXPECT_EQ(server->get_texture_storage().texture_get_size(texture->get_rid()), Vector2i(32, 8));
	ErrorCapture capture;
	texture->update(make_image(16, 8));
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"The new image dimensions must match the texture size."});
}

TEST_F(ImageTextureTest, PathLabelsTheServerTexture) {
	Ref<ImageTexture> texture = ImageTexture::create_from_image(make_image(2, 2));
	texture->set_path("res://labelled.png");
	EXPECT_EQ(server->texture_get_path(texture->get_rid()), "res://labelled.png");
	texture->set_path("");
}

TEST_F(ImageTextureTest, ImagePropertyRebuildsTheTexture) {
	Ref<ImageTexture> texture;
	texture.instantiate();
	bool valid = false;
	texture->set("image", Variant(make_image(3, 5).ptr()), &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(texture->get_size(), Vector2(3, 5));
	const Ref<Image> stored(Object::cast_to<Image>(texture->get("image").get_validated_object()));
	EXPECT_TRUE(same_pixels(stored, make_image(3, 5)));
}

TEST_F(ImageTextureTest, LayeredTexturesRefuseMismatchedLayers) {
	Ref<Image> mipmapped = make_image(4, 4);
	mipmapped->generate_mipmaps();
	const auto layers = [](int p_count) {
		Vector<Ref<Image>> list;
		for (int i = 0; i < p_count; i++) {
			list.push_back(make_image(4, 4, Image::FORMAT_RGBA8, i));
		}
		return list;
	};
	Vector<Ref<Image>> other_format = layers(2), other_size = layers(2), other_mipmaps = layers(2);
	other_format.set(1, make_image(4, 4, Image::FORMAT_RGB8));
	other_size.set(1, make_image(2, 4));
	other_mipmaps.set(1, mipmapped);
	const struct {
		const char *name;
		TextureLayered::LayeredType type;
		Vector<Ref<Image>> images;
		const char *message;
	} cases[] = {
			{"no layers", TextureLayered::LAYERED_TYPE_2D_ARRAY, Vector<Ref<Image>>(), ""},
			{"cubemap of 5", TextureLayered::LAYERED_TYPE_CUBEMAP, layers(5), "Cubemaps require exactly 6 layers"},
			{"cubemap array of 7", TextureLayered::LAYERED_TYPE_CUBEMAP_ARRAY, layers(7),
			 "Cubemap array layers must be a multiple of 6"},
			{"format", TextureLayered::LAYERED_TYPE_2D_ARRAY, other_format, "All images must share the same format"},
			{"size", TextureLayered::LAYERED_TYPE_2D_ARRAY, other_size, "All images must share the same dimensions"},
			{"mipmaps", TextureLayered::LAYERED_TYPE_2D_ARRAY, other_mipmaps,
			 "All images must share the usage of mipmaps"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Ref<ImageTextureLayered> texture;
		if (c.type == TextureLayered::LAYERED_TYPE_CUBEMAP) {
			texture = Ref<ImageTextureLayered>(memnew(Cubemap));
		} else if (c.type == TextureLayered::LAYERED_TYPE_CUBEMAP_ARRAY) {
			texture = Ref<ImageTextureLayered>(memnew(CubemapArray));
		} else {
			texture = Ref<ImageTextureLayered>(memnew(Texture2DArray));
		}
		ErrorCapture capture;
		EXPECT_EQ(texture->create_from_images(c.images), ERR_INVALID_PARAMETER);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		if (*c.message) {
			EXPECT_EQ(capture.get_errors()[0].message, c.message);
		}
		EXPECT_EQ(texture->get_layers(), 0);
	}
	EXPECT_EQ(texture_count(), 0u);
}

TEST_F(ImageTextureTest, CubemapKeepsItsFacesAndUpdatesOne) {
	Ref<Cubemap> cubemap;
	cubemap.instantiate();
	Vector<Ref<Image>> faces;
	for (int i = 0; i < 6; i++) {
		faces.push_back(make_image(4, 4, Image::FORMAT_RGBA8, i));
	}
	ASSERT_EQ(cubemap->create_from_images(faces), OK);
	EXPECT_EQ(cubemap->get_layers(), 6);
	EXPECT_EQ(cubemap->get_layered_type(), TextureLayered::LAYERED_TYPE_CUBEMAP);
	EXPECT_TRUE(same_pixels(cubemap->get_layer_data(3), faces[3]));
	cubemap->update_layer(make_image(4, 4, Image::FORMAT_RGBA8, 9), 3);
	EXPECT_TRUE(same_pixels(cubemap->get_layer_data(3), make_image(4, 4, Image::FORMAT_RGBA8, 9)));
	EXPECT_TRUE(same_pixels(cubemap->get_layer_data(2), faces[2]));
	ErrorCapture capture;
	cubemap->update_layer(make_image(4, 4, Image::FORMAT_RGBA8, 9), 6);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Layer index is out of bounds."});
}

TEST_F(ImageTextureTest, Texture3DInfersDepthAndMipmapsFromItsImageList) {
	const auto slices = [](int p_size, int p_count) {
		TypedArray<Image> list;
		for (int i = 0; i < p_count; i++) {
			list.push_back(Variant(make_image(p_size, p_size, Image::FORMAT_RGBA8, i).ptr()));
		}
		return list;
	};
	Ref<ImageTexture3D> flat;
	flat.instantiate();
	flat->set("_images", slices(16, 4));
	EXPECT_EQ(flat->get_depth(), 4);
	EXPECT_FALSE(flat->has_mipmaps());

	TypedArray<Image> levels = slices(8, 4);
	levels.append_array(slices(4, 2));
	levels.append_array(slices(2, 1));
	levels.append_array(slices(1, 1));
	Ref<ImageTexture3D> chain;
	chain.instantiate();
	chain->set("_images", levels);
	EXPECT_EQ(chain->get_width(), 8);
	EXPECT_EQ(chain->get_depth(), 4);
	EXPECT_TRUE(chain->has_mipmaps());
	const Vector<Ref<Image>> data = chain->get_data();
	ASSERT_EQ(data.size(), 8);
	EXPECT_TRUE(same_pixels(data[5], make_image(4, 4, Image::FORMAT_RGBA8, 1)));
}

TEST_F(ImageTextureTest, Texture3DListOfTheWrongLengthIsReportedByTheServer) {
	Ref<ImageTexture3D> texture;
	texture.instantiate();
	const RID placeholder = texture->get_rid();
	Vector<Ref<Image>> short_list;
	short_list.push_back(make_image(2, 2));
	ErrorCapture capture;
	EXPECT_EQ(texture->create(Image::FORMAT_RGBA8, 2, 2, 2, false, short_list), OK);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Missing Images"});
	EXPECT_EQ(texture->get_rid(), placeholder);
	EXPECT_EQ(texture->get_depth(), 2);
}

TEST_F(ImageTextureTest, ScriptMethodsBindUnderTheirSignatureHashes) {
	// The native extension asks for these methods by name and hash.
	const struct {
		const char *class_name;
		const char *method;
		uint32_t hash;
	} cases[] = {{"ImageTexture", "create_from_image", 0xa56956e3},
				 {"ImageTexture", "update", 0x1fbeced8},
				 {"Texture2D", "get_width", 0xe8c5525a},
				 {"Texture2D", "get_height", 0xe8c5525a}};
	for (const auto &c : cases) {
		bool exists = false;
		EXPECT_NE(ClassDB::get_method_with_compatibility(c.class_name, c.method, c.hash, &exists), nullptr)
				<< c.class_name << "." << c.method;
		EXPECT_TRUE(exists);
	}
}

} // namespace test_image_texture_local
