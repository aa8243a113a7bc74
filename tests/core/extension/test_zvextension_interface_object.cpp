#include "core/extension/callable_custom_extension.h"
#include "core/extension/zvextension.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "tests/support/error_capture.h"

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_zvextension_interface_object_local {

using Callbacks = Object::InstanceBindingCallbacks;

// The interface functions fetched by name, as a library does at start-up.
class ZVExtensionInterfaceObjectTest : public testing::Test {
protected:
	void SetUp() override {
		ZVExtension::clear_interface_functions();
		ZVExtension::register_interface_functions();
	}
	void TearDown() override { ZVExtension::clear_interface_functions(); }

	template <typename F>
	static F fetch(const char *p_name) {
		return reinterpret_cast<F>(ZVExtension::get_interface_function(p_name));
	}
};

// One library that attaches bindings: its token is its own address, its
// bindings are named after it ("A1" is library A's first), and every callback
// the engine makes is written to a log shared by the libraries of a test.
struct BindingLibrary {
	std::string name;
	std::vector<std::string> *log = nullptr;
	std::deque<std::string> *bindings = nullptr;
	int made = 0;
	// Answered to a release: false keeps a reference-counted object alive.
	bool let_go = true;

	static BindingLibrary &of(void *p_token) { return *static_cast<BindingLibrary *>(p_token); }
	static const std::string &text(void *p_binding) { return *static_cast<std::string *>(p_binding); }

	void *make(const std::string &p_text) {
		bindings->push_back(p_text);
		return &bindings->back();
	}
	static void *create(void *p_token, void *) {
		BindingLibrary &library = of(p_token);
		void *binding = library.make(library.name + std::to_string(++library.made));
		library.log->push_back("create " + text(binding));
		return binding;
	}
	static void free(void *p_token, void *, void *p_binding) { of(p_token).log->push_back("free " + text(p_binding)); }
	static uint8_t reference(void *p_token, void *p_binding, uint8_t p_reference) {
		of(p_token).log->push_back("ref " + text(p_binding) + (p_reference ? " +" : " -"));
		return p_reference || of(p_token).let_go;
	}
};

const Callbacks BINDING_CALLBACKS = {&BindingLibrary::create, &BindingLibrary::free, &BindingLibrary::reference};

struct BindingStep {
	// "get" (with callbacks), "peek" (without), "set" (the library's own binding "<name>0"), "free".
	const char *op;
	int library;
};

TEST_F(ZVExtensionInterfaceObjectTest, InstanceBindingsAreKeptPerLibraryToken) {
	using Get = void *(*)(void *, void *, const Callbacks *);
	using Set = void (*)(void *, void *, void *, const Callbacks *);
	using Free = void (*)(void *, void *);
	const Get get = fetch<Get>("object_get_instance_binding");
	const Set set = fetch<Set>("object_set_instance_binding");
	const Free release = fetch<Free>("object_free_instance_binding");
	const std::string refused =
			"Condition \"_instance_bindings != nullptr && _instance_bindings[0].binding != nullptr\" is true.";
	const struct {
		const char *name;
		std::vector<BindingStep> steps;
		// Callbacks and the results of get and peek ("=A1"), then the frees of the object's deletion.
		std::vector<std::string> log;
		std::vector<std::string> errors;
	} cases[] = {
			{"libraries keep one binding each",
			 {{"get", 0}, {"get", 1}, {"get", 0}, {"get", 1}},
			 {"create A1", "=A1", "create B1", "=B1", "=A1", "=B1", "free A1", "free B1"},
			 {}},
			{"no callbacks, no binding", {{"peek", 0}}, {"=null"}, {}},
			{"the first record is taken once",
			 {{"set", 0}, {"set", 1}, {"get", 0}, {"peek", 1}},
			 {"=A0", "=null", "free A0"},
			 {refused}},
			{"later records move down",
			 {{"get", 0}, {"get", 1}, {"get", 2}, {"free", 1}, {"peek", 2}, {"peek", 1}},
			 {"create A1", "=A1", "create B1", "=B1", "create C1", "=C1", "free B1", "=C1", "=null", "free A1",
			  "free C1"},
			 {}},
			{"an unknown token frees nothing", {{"get", 0}, {"free", 1}}, {"create A1", "=A1", "free A1"}, {}},
			{"a binding set after the last was freed still counts",
			 {{"get", 0}, {"free", 0}, {"set", 1}, {"peek", 1}},
			 {"create A1", "=A1", "free A1", "=B0", "free B0"},
			 {}},
			{"a freed binding is made anew",
			 {{"get", 0}, {"free", 0}, {"get", 0}},
			 {"create A1", "=A1", "free A1", "create A2", "=A2", "free A2"},
			 {}},
	};
	for (const auto &c : cases) {
		std::vector<std::string> log;
		std::deque<std::string> bindings;
		BindingLibrary libraries[3];
		for (int i = 0; i < 3; i++) {
			libraries[i] = {std::string(1, char('A' + i)), &log, &bindings};
		}
		ErrorCapture capture;
		Object *object = memnew(Object);
		for (const BindingStep &step : c.steps) {
			BindingLibrary &library = libraries[step.library];
			const std::string op = step.op;
			if (op == "get" || op == "peek") {
				void *binding = get(object, &library, op == "get" ? &BINDING_CALLBACKS : nullptr);
				log.push_back("=" + (binding ? BindingLibrary::text(binding) : std::string("null")));
			} else if (op == "set") {
				set(object, &library, library.make(library.name + "0"), &BINDING_CALLBACKS);
			} else {
				release(object, &library);
			}
		}
		memdelete(object);
		EXPECT_EQ(log, c.log) << c.name;
		EXPECT_EQ(capture.get_shown_errors(), c.errors) << c.name;
	}
}

TEST_F(ZVExtensionInterfaceObjectTest, BindingsHearOfReferencesAndMayKeepTheObject) {
	using Get = void *(*)(void *, void *, const Callbacks *);
	const Get get = fetch<Get>("object_get_instance_binding");
	const struct {
		bool let_go;
		std::vector<std::string> log;
	} cases[] = {
			// Taking the first reference passes 2 and falls back to 1; a copy does
			// the same; the last release then deletes the object, or not.
			{true, {"create A1", "ref A1 +", "ref A1 -", "ref A1 +", "ref A1 -", "ref A1 -", "free A1"}},
			{false, {"create A1", "ref A1 +", "ref A1 -", "ref A1 +", "ref A1 -", "ref A1 -", "kept", "free A1"}},
	};
	for (const auto &c : cases) {
		std::vector<std::string> log;
		std::deque<std::string> bindings;
		BindingLibrary library = {"A", &log, &bindings};
		library.let_go = c.let_go;
		RefCounted *object = memnew(RefCounted);
		const ObjectID id = object->get_instance_id();
		get(object, &library, &BINDING_CALLBACKS);
		{
			Ref<RefCounted> held(object);
			Ref<RefCounted> copy(held);
		}
		if (ObjectDB::get_instance(id)) {
			log.push_back("kept");
			memdelete(object);
		}
		EXPECT_EQ(log, c.log) << c.let_go;
	}
}

TEST_F(ZVExtensionInterfaceObjectTest, ObjectsAnswerScriptQueriesWithoutAScript) {
	using Has = ZVExtensionBool (*)(const void *, const void *);
	using Call = void (*)(void *, const void *, const void *const *, ZVExtensionInt, void *, ZVExtensionCallError *);
	Object *object = memnew(Object);
	const StringName method = "get_instance_id";
	EXPECT_FALSE(fetch<Has>("object_has_script_method")(object, &method));
	// Without a script the call reaches the class's own methods.
	alignas(Variant) uint8_t result[sizeof(Variant)];
	ZVExtensionCallError error = {9, 9, 9};
	fetch<Call>("object_call_script_method")(object, &method, nullptr, 0, result, &error);
	EXPECT_EQ(error.error, 0u);
	EXPECT_EQ(int64_t(*reinterpret_cast<Variant *>(result)), int64_t(uint64_t(object->get_instance_id())));
	reinterpret_cast<Variant *>(result)->~Variant();
	const StringName missing = "no_such_method";
	fetch<Call>("object_call_script_method")(object, &missing, nullptr, 0, result, nullptr);
	EXPECT_EQ(reinterpret_cast<Variant *>(result)->get_type(), Variant::NIL);
	reinterpret_cast<Variant *>(result)->~Variant();
	memdelete(object);
}

// A library's callable: calls add the arguments to the userdata's base.
void callable_sum(void *p_userdata, const void *const *p_args, ZVExtensionInt p_count, void *r_return,
				  ZVExtensionCallError *) {
	int64_t sum = *static_cast<int64_t *>(p_userdata);
	for (ZVExtensionInt i = 0; i < p_count; i++) {
		sum += int64_t(*static_cast<const Variant *>(p_args[i]));
	}
	*static_cast<Variant *>(r_return) = sum;
}
void callable_other(void *, const void *const *, ZVExtensionInt, void *, ZVExtensionCallError *) {}
ZVExtensionBool callable_valid(void *) {
	return true;
}
ZVExtensionBool callable_equal(void *p_a, void *p_b) {
	return *static_cast<int64_t *>(p_a) == *static_cast<int64_t *>(p_b);
}
ZVExtensionInt callable_two_arguments(void *, ZVExtensionBool *r_valid) {
	*r_valid = true;
	return 2;
}

TEST_F(ZVExtensionInterfaceObjectTest, CustomCallablesOfBothFormsCompareAndReport) {
	using Create = void (*)(void *, const ZVExtensionCallableCustomInfo *);
	using Create2 = void (*)(void *, const ZVExtensionCallableCustomInfo2 *);
	using GetUserdata = void *(*)(const void *, void *);
	const Create create = fetch<Create>("callable_custom_create");
	const Create2 create2 = fetch<Create2>("callable_custom_create2");
	const GetUserdata get_userdata = fetch<GetUserdata>("callable_custom_get_userdata");
	int64_t base = 10, same_base = 10, other_base = 20;
	int token = 0;
	const auto first_form = [&](int64_t *p_userdata, auto p_call) {
		ZVExtensionCallableCustomInfo info = {};
		info.callable_userdata = p_userdata;
		info.token = &token;
		info.object_id = 77;
		info.call_func = p_call;
		alignas(Callable) uint8_t storage[sizeof(Callable)];
		create(storage, &info);
		Callable callable = *reinterpret_cast<Callable *>(storage);
		reinterpret_cast<Callable *>(storage)->~Callable();
		return callable;
	};
	const Callable sum = first_form(&base, &callable_sum);
	const struct {
		const char *name;
		Callable a, b;
		bool equal;
	} pairs[] = {
			{"same function and userdata", sum, first_form(&base, &callable_sum), true},
			{"other userdata", sum, first_form(&same_base, &callable_sum), false},
			{"other function", sum, first_form(&base, &callable_other), false},
	};
	for (const auto &p : pairs) {
		EXPECT_EQ(p.a == p.b, p.equal) << p.name;
		if (p.equal) {
			EXPECT_EQ(p.a.hash(), p.b.hash()) << p.name;
		}
	}
	EXPECT_EQ(int64_t(sum.call(1, 2)), 13);
	EXPECT_EQ(uint64_t(sum.get_object_id()), 77u);
	bool valid = true;
	EXPECT_EQ(sum.get_custom()->get_argument_count(valid), 0);
	EXPECT_FALSE(valid);
	EXPECT_EQ(get_userdata(&sum, &token), &base);
	EXPECT_EQ(get_userdata(&sum, &base), nullptr);

	// The second form: the library's equality and argument count; a valid answer
	// without a call function is still not valid.
	ZVExtensionCallableCustomInfo2 info2 = {};
	info2.token = &token;
	info2.is_valid_func = &callable_valid;
	info2.equal_func = &callable_equal;
	info2.get_argument_count_func = &callable_two_arguments;
	alignas(Callable) uint8_t storage[3][sizeof(Callable)];
	int64_t *userdata[3] = {&base, &same_base, &other_base};
	for (int i = 0; i < 3; i++) {
		info2.callable_userdata = userdata[i];
		create2(storage[i], &info2);
	}
	const Callable *made = reinterpret_cast<const Callable *>(storage);
	EXPECT_TRUE(made[0] == made[1]);
	EXPECT_FALSE(made[0] == made[2]);
	EXPECT_FALSE(made[0].is_valid());
	EXPECT_EQ(made[0].get_custom()->get_argument_count(valid), 2);
	EXPECT_TRUE(valid);
	for (int i = 0; i < 3; i++) {
		reinterpret_cast<Callable *>(storage[i])->~Callable();
	}

	// A callable bound to an object method carries no library data.
	Object *object = memnew(Object);
	const Callable method(object, "get_instance_id");
	EXPECT_EQ(get_userdata(&method, &token), nullptr);
	memdelete(object);
}

} // namespace test_zvextension_interface_object_local
