#include "core/math/random_number_generator.h"

#include "core/object/method_bind_templates.h"

// Seeds and states are the same 64 bits as script integers; a negative integer
// stands for a value of 2^63 or more.
void RandomNumberGenerator::_bind_methods() {
	ClassDB::bind_method("set_seed", &RandomNumberGenerator::set_seed);
	ClassDB::bind_method("get_seed", &RandomNumberGenerator::get_seed);
	ClassDB::bind_method("set_state", &RandomNumberGenerator::set_state);
	ClassDB::bind_method("get_state", &RandomNumberGenerator::get_state);
	ClassDB::bind_method("randi", &RandomNumberGenerator::randi);
	ClassDB::bind_method("randf", &RandomNumberGenerator::randf);
	ClassDB::bind_method("randfn", &RandomNumberGenerator::randfn, 0.0, 1.0);
	ClassDB::bind_method("randf_range", &RandomNumberGenerator::randf_range);
	ClassDB::bind_method("randi_range", &RandomNumberGenerator::randi_range);
	ClassDB::bind_method("rand_weighted", &RandomNumberGenerator::rand_weighted);
	ClassDB::bind_method("randomize", &RandomNumberGenerator::randomize);
	const StringName name = get_class_static();
	ClassDB::add_property(name, PropertyInfo(Variant::INT, "seed"), "set_seed", "get_seed");
	ClassDB::add_property(name, PropertyInfo(Variant::INT, "state"), "set_state", "get_state");
	// The real initial values depend on the clock; documentation shows 0.
	ClassDB::set_property_default_value(name, "seed", 0);
	ClassDB::set_property_default_value(name, "state", 0);
}
