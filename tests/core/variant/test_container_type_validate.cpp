#include "core/variant/container_type_validate.h"

#include "core/object/class_db.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_container_type_validate_local {

class CtvAnimal : public Object {
	ZVCLASS(CtvAnimal, Object);
};

class CtvDog : public CtvAnimal {
	ZVCLASS(CtvDog, CtvAnimal);
};

ContainerTypeValidate object_rule(const char *p_class) {
	ContainerTypeValidate rule;
	rule.type = Variant::OBJECT;
	rule.class_name = p_class;
	rule.container_name = "Array";
	return rule;
}

TEST(ContainerTypeValidate, ObjectsOfDerivedClassesPass) {
	CtvDog::initialize_class();
	Object *dog = memnew(CtvDog);
	Object *animal = memnew(CtvAnimal);
	Object *plain = memnew(Object);
	struct Case {
		const char *rule;
		Object *object;
		bool accepted;
	};
	const Case cases[] = {
			{"CtvAnimal", dog, true},  {"CtvAnimal", animal, true}, {"Object", dog, true},
			{"CtvDog", animal, false}, {"CtvAnimal", plain, false},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		Variant value(c.object);
		EXPECT_EQ(object_rule(c.rule).validate(value, "add"), c.accepted) << c.rule << " " << c.accepted;
		EXPECT_EQ(capture.get_shown_errors().size(), c.accepted ? 0u : 1u);
	}
	ErrorCapture capture;
	Variant value(animal);
	object_rule("CtvDog").validate(value, "add");
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Attempted to add an object of type 'CtvAnimal' into a Array, which does not "
									   "inherit from 'CtvDog'."});
	memdelete(plain);
	memdelete(animal);
	memdelete(dog);
}

TEST(ContainerTypeValidate, IncludesSubclassRules) {
	CtvDog::initialize_class();
	struct Case {
		const char *outer;
		const char *inner;
		bool included;
	};
	const Case cases[] = {
			{"CtvAnimal", "CtvDog", true}, {"CtvDog", "CtvAnimal", false}, {"Object", "CtvDog", true},
			{"", "CtvDog", true},		   {"CtvDog", "", false},		   {"CtvDog", "CtvDog", true},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(object_rule(c.outer).includes_type(object_rule(c.inner)), c.included) << c.outer << " " << c.inner;
	}
}

} // namespace test_container_type_validate_local
