#include "core/object/script_virtual_dispatch.h"

#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_script_virtual_dispatch_local {

// A class of its own whose two operations are served by hooks: a required
// "_get_size" without arguments (default 0) and an optional "_scale" taking
// an integer (default -1).
class HookProbe : public RefCounted {
	ZVCLASS(HookProbe, RefCounted);

	enum VirtualSlot {
		SLOT_get_size,
		SLOT_scale,
		SLOT_COUNT,
	};
	mutable void *virtual_slots[SLOT_COUNT] = {};

public:
	SVX_DECLARE_CALL(get_size, C, REQ, int, 0)
	SVX_DECLARE_CALL(scale, NC, OPT, int, -1, int)

	int get_size() const {
		int result = 0;
		_zvvirtual__get_size_call(&result);
		return result;
	}
	int scale(int p_factor) {
		int result = -1;
		_zvvirtual__scale_call(&result, p_factor);
		return result;
	}
};

SVX_DEFINE_CALL(HookProbe, get_size, C, REQ, int, 0)
SVX_DEFINE_CALL(HookProbe, scale, NC, OPT, int, -1, int)

// A probe with an optional script instance (owned by the probe) and an
// optional library attached.
struct HookedProbe {
	Ref<HookProbe> probe;
	ScriptTestInstance *script = nullptr;

	HookedProbe() { probe.instantiate(); }
	~HookedProbe() { ScriptTestLibrary::detach(probe.ptr()); }
	ScriptTestInstance &scripted() {
		script = memnew(ScriptTestInstance);
		probe->set_script_instance(script);
		return *script;
	}
};

void answer_int(ScriptTestLibrary &r_library, const char *p_hook, int64_t p_value) {
	r_library.implementations[StringName(p_hook)] = [p_value](const void *const *, void *r_ret) {
		*static_cast<int64_t *>(r_ret) = p_value;
	};
}

// The script's answer becomes a 32-bit integer: floats truncate toward zero,
// text is parsed, integers keep their low 32 bits, other types give 0.
TEST(ScriptVirtualDispatch, ScriptAnswersBecomeIntegers) {
	struct Case {
		Variant answer;
		int size;
	};
	const Case cases[] = {
			{7.9, 7}, {-7.9, -7}, {"12", 12}, {true, 1}, {Variant(), 0}, {Array(), 0}, {int64_t(0x100000005), 5},
			{-3, -3},
	};
	for (const Case &c : cases) {
		HookedProbe hooked;
		hooked.scripted().answer("_get_size", c.answer);
		EXPECT_EQ(hooked.probe->get_size(), c.size) << c.answer.stringify().utf8().get_data();
	}
}

// The script is asked first on every call; when it lacks the hook, the
// library's implementation answers, silently.
TEST(ScriptVirtualDispatch, ScriptFirstThenLibrary) {
	ScriptTestLibrary library;
	answer_int(library, "_get_size", 40);
	library.implementations[StringName("_scale")] = [](const void *const *p_args, void *r_ret) {
		*static_cast<int64_t *>(r_ret) = *static_cast<const int64_t *>(p_args[0]) * 10;
	};

	HookedProbe hooked;
	ScriptTestInstance &script = hooked.scripted();
	library.attach(hooked.probe.ptr());
	ErrorCapture capture;
	EXPECT_EQ(hooked.probe->get_size(), 40);
	script.answer("_get_size", 3);
	EXPECT_EQ(hooked.probe->get_size(), 3);

	EXPECT_EQ(hooked.probe->scale(4), 40);
	EXPECT_EQ(script.calls, (std::vector<std::string>{"_get_size", "_get_size", "_scale"}));
	EXPECT_EQ(library.hook_calls, 2);
	EXPECT_TRUE(capture.get_errors().empty());
}

// The library is asked once per object and hook, by name and by the hash of
// the hook's description; a new object asks again.
TEST(ScriptVirtualDispatch, LibraryLookedUpOncePerObject) {
	ScriptTestLibrary library;
	answer_int(library, "_get_size", 9);
	HookedProbe first, second;
	library.attach(first.probe.ptr());
	library.attach(second.probe.ptr());
	EXPECT_EQ(first.probe->get_size(), 9);
	EXPECT_EQ(first.probe->get_size(), 9);
	EXPECT_EQ(second.probe->get_size(), 9);
	ASSERT_EQ(library.lookups.size(), 2u);

	MethodInfo expected(PropertyInfo(Variant::INT, ""), "_get_size");
	expected.return_value_metadata = 3;
	expected.flags = METHOD_FLAG_CONST | METHOD_FLAG_VIRTUAL | METHOD_FLAG_VIRTUAL_REQUIRED;
	EXPECT_EQ(expected.flags, 140u);
	EXPECT_EQ(library.lookups[0], std::make_pair(std::string("_get_size"), expected.get_signature_hash()));

	MethodInfo scale(PropertyInfo(Variant::INT, ""), "_scale", PropertyInfo(Variant::INT, ""));
	scale.flags = METHOD_FLAG_VIRTUAL;
	first.probe->scale(2);
	ASSERT_EQ(library.lookups.size(), 3u);
	EXPECT_EQ(library.lookups[2], std::make_pair(std::string("_scale"), scale.get_signature_hash()));
}

// Nobody provides the hook: the default answers; the library is asked once
// for the object, and a required hook is reported once per process, whichever
// object misses it. An optional hook is never reported.
TEST(ScriptVirtualDispatch, MissingHooksAnswerTheDefault) {
	ScriptTestLibrary library;
	HookedProbe with_library, plain;
	library.attach(with_library.probe.ptr());
	ErrorCapture capture;
	for (HookProbe *probe : {with_library.probe.ptr(), plain.probe.ptr(), with_library.probe.ptr()}) {
		EXPECT_EQ(probe->get_size(), 0);
		EXPECT_EQ(probe->scale(3), -1);
	}
	ASSERT_EQ(library.lookups.size(), 2u);
	EXPECT_EQ(library.lookups[0].first, "_get_size");
	EXPECT_EQ(library.lookups[1].first, "_scale");
	EXPECT_EQ(library.hook_calls, 0);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0], "Required virtual method HookProbe::_get_size must be overridden before "
											 "calling.");
	EXPECT_EQ(capture.get_errors()[0].function, "HookProbe::_zvvirtual__get_size_call");
}

} // namespace test_script_virtual_dispatch_local
