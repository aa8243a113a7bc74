#include "core/object/class_db.h"

#include "core/extension/object_zvextension.h"
#include "core/object/method_bind_templates.h"
#include "core/os/thread.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace test_class_db_method_cache_local {

// A native class whose "probe" answers 1.
class CacheProbe : public Object {
	ZVCLASS(CacheProbe, Object);

public:
	int64_t first() { return 1; }
	int64_t second() { return 2; }

protected:
	static void _bind_methods() { ClassDB::bind_method("probe", &CacheProbe::first); }
};

// An extension class "CacheProbeClass" under CacheProbe: it inherits "probe"
// until it binds its own, which answers 2.
class ProbeClass {
	ObjectZVExtension record;

public:
	ProbeClass() {
		Thread::make_main_thread();
		ClassDB::register_class<CacheProbe>();
		record.class_name = "CacheProbeClass";
		record.parent_class_name = "CacheProbe";
		record.is_abstract = true;
		ClassDB::register_extension_class(&record);
	}
	~ProbeClass() { ClassDB::unregister_extension_class(record.class_name); }
	ProbeClass(const ProbeClass &) = delete;
	ProbeClass &operator=(const ProbeClass &) = delete;

	void bind_own_probe() {
		MethodBind *bind = create_method_bind(&CacheProbe::second);
		bind->set_name("probe");
		ClassDB::_bind_method_custom(record.class_name, bind);
	}
};

// What "probe" of the extension class answers now, or -1 when the look-up finds nothing.
int64_t probe_answer() {
	MethodBind *bind = ClassDB::get_method("CacheProbeClass", "probe");
	if (bind == nullptr) {
		return -1;
	}
	CacheProbe *object = memnew(CacheProbe);
	Callable::CallError error;
	const int64_t answer = int64_t(bind->call(object, nullptr, 0, error));
	memdelete(object);
	return answer;
}

// A repeated look-up must see the class bind its own method over the inherited
// one, and the class go.
TEST(ClassDBMethodCacheTest, LookUpsFollowEveryChangeToTheClassTable) {
	{
		ProbeClass probe;
		EXPECT_EQ(probe_answer(), 1);
		EXPECT_EQ(probe_answer(), 1);
		probe.bind_own_probe();
		EXPECT_EQ(probe_answer(), 2);
	}
	EXPECT_EQ(probe_answer(), -1);
	EXPECT_EQ(ClassDB::get_method("CacheProbeClass", "missing"), nullptr);
}

// Each thread keeps its own look-ups: a change on another thread must still
// make them stale.
TEST(ClassDBMethodCacheConcurrency, ChangesOnAnotherThreadMakeLookUpsStale) {
	ProbeClass probe;
	std::promise<int64_t> before;
	std::promise<void> changed;
	std::promise<int64_t> after;
	std::thread worker([&] {
		before.set_value(probe_answer());
		changed.get_future().wait();
		after.set_value(probe_answer());
	});
	EXPECT_EQ(before.get_future().get(), 1);
	probe.bind_own_probe();
	changed.set_value();
	EXPECT_EQ(after.get_future().get(), 2);
	worker.join();
}

} // namespace test_class_db_method_cache_local
