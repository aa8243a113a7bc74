#include "core/math/random_number_generator.h"

#include "core/object/class_db.h"

#include <gtest/gtest.h>

namespace test_random_number_generator_local {

TEST(RandomNumberGenerator, SeedThenStateRestoresTheSequence) {
	RandomNumberGenerator *a = memnew(RandomNumberGenerator);
	RandomNumberGenerator *b = memnew(RandomNumberGenerator);
	a->set_seed(12345);
	a->randi();
	const uint64_t state = a->get_state();
	const uint32_t next = a->randi();
	b->set_seed(a->get_seed());
	b->set_state(state);
	EXPECT_EQ(b->randi(), next);
	EXPECT_EQ(b->get_seed(), 12345u);
	RandomPCG reference(12345);
	a->set_seed(12345);
	EXPECT_EQ(a->randf(), reference.randf());
	EXPECT_EQ(a->randi_range(5, 5), 5);
	memdelete(a);
	memdelete(b);
}

TEST(RandomNumberGenerator, ScriptsReachItByName) {
	Object *object = ClassDB::instantiate("RandomNumberGenerator");
	ASSERT_NE(object, nullptr);
	Ref<RandomNumberGenerator> generator(Object::cast_to<RandomNumberGenerator>(object));
	RandomNumberGenerator direct;
	direct.set_seed(uint64_t(-5));
	object->set("seed", -5);
	EXPECT_EQ(int64_t(object->get("seed")), -5);
	EXPECT_EQ(int64_t(object->call("randi")), int64_t(direct.randi()));
	EXPECT_EQ(double(object->call("randfn")), double(direct.randfn()));
	EXPECT_EQ(int64_t(object->call("randi_range", 3, 3)), 3);
	EXPECT_EQ(int64_t(ClassDB::get_property_default_value("RandomNumberGenerator", "state")), 0);
}

} // namespace test_random_number_generator_local
