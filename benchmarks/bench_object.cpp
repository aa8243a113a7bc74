// Object model: calls by name and through a bound method's pointer form
// against a plain virtual call and Lua's lua_call of a C function, and the
// object registry's look-up against absl::flat_hash_map.
//
// Ratios are printed at the end (see bench_ratio.h).

#include "benchmarks/bench_ratio.h"

#include "core/object/method_bind_templates.h"
#include "core/register_core_types.h"

#include <absl/container/flat_hash_map.h>
#include <lua.hpp>

#include <vector>

// A counter bound by name; the virtual form is the floor of a dynamic call.
// It lives outside an anonymous namespace and its virtual is never inlined,
// so that the floor stays a call through the table of virtuals (inside an
// anonymous namespace the compiler proved the one override and folded the
// call into the loop).
namespace bench_object_local {

class BenchCounter : public Object {
	ZVCLASS(BenchCounter, Object);

public:
	int64_t total = 0;

	int64_t add(int64_t p_value) {
		total += p_value;
		return total;
	}
	__attribute__((noinline)) virtual int64_t add_virtual(int64_t p_value);

protected:
	static void _bind_methods() { ClassDB::bind_method("add", &BenchCounter::add); }
};

int64_t BenchCounter::add_virtual(int64_t p_value) {
	total += p_value;
	return total;
}

} // namespace bench_object_local

namespace {

using bench::add_benchmark;
using bench_object_local::BenchCounter;

void call_by_name(benchmark::State &p_state) {
	BenchCounter *counter = memnew(BenchCounter);
	const StringName method("add");
	const Variant one(1);
	const Variant *args[1] = {&one};
	for (auto _ : p_state) {
		Callable::CallError error;
		benchmark::DoNotOptimize(counter->callp(method, args, 1, error));
	}
	memdelete(counter);
}

void call_ptrcall(benchmark::State &p_state) {
	BenchCounter *counter = memnew(BenchCounter);
	MethodBind *bind = ClassDB::get_method("BenchCounter", "add");
	const int64_t one = 1;
	const void *args[1] = {&one};
	int64_t result = 0;
	for (auto _ : p_state) {
		bind->ptrcall(counter, args, &result);
		benchmark::DoNotOptimize(result);
	}
	memdelete(counter);
}

void call_virtual(benchmark::State &p_state) {
	BenchCounter *counter = memnew(BenchCounter);
	BenchCounter *volatile target = counter;
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(target->add_virtual(1));
	}
	memdelete(counter);
}

int lua_counter_add(lua_State *p_lua) {
	int64_t *total = static_cast<int64_t *>(lua_touserdata(p_lua, lua_upvalueindex(1)));
	*total += lua_tointeger(p_lua, 1);
	lua_pushinteger(p_lua, *total);
	return 1;
}

void call_lua(benchmark::State &p_state) {
	lua_State *lua = luaL_newstate();
	int64_t total = 0;
	lua_pushlightuserdata(lua, &total);
	lua_pushcclosure(lua, lua_counter_add, 1);
	lua_setglobal(lua, "add");
	for (auto _ : p_state) {
		lua_getglobal(lua, "add");
		lua_pushinteger(lua, 1);
		lua_call(lua, 1, 1);
		benchmark::DoNotOptimize(lua_tointeger(lua, -1));
		lua_pop(lua, 1);
	}
	lua_close(lua);
}

constexpr int OBJECT_COUNT = 4096;

void lookup_object_db(benchmark::State &p_state, const std::vector<ObjectID> *p_ids) {
	size_t i = 0;
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(ObjectDB::get_instance((*p_ids)[i]));
		i = (i + 1) & (OBJECT_COUNT - 1);
	}
}

void lookup_flat_hash_map(benchmark::State &p_state, const absl::flat_hash_map<uint64_t, Object *> *p_map,
						  const std::vector<ObjectID> *p_ids) {
	size_t i = 0;
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(p_map->find(uint64_t((*p_ids)[i]))->second);
		i = (i + 1) & (OBJECT_COUNT - 1);
	}
}

void register_all() {
	bench::use_core_types();
	ClassDB::register_class<BenchCounter>();
	add_benchmark({"Call", "by_name", "engine"}, call_by_name);
	add_benchmark({"Call", "by_name", "lua"}, call_lua);
	add_benchmark({"Call", "by_name", "virtual"}, call_virtual);
	add_benchmark({"Call", "ptrcall", "engine"}, call_ptrcall);
	add_benchmark({"Call", "ptrcall", "lua"}, call_lua);
	add_benchmark({"Call", "ptrcall", "virtual"}, call_virtual);

	std::vector<ObjectID> &ids = const_cast<std::vector<ObjectID> &>(bench::keep(std::vector<ObjectID>()));
	auto &map = const_cast<absl::flat_hash_map<uint64_t, Object *> &>(
			bench::keep(absl::flat_hash_map<uint64_t, Object *>()));
	for (int i = 0; i < OBJECT_COUNT; i++) {
		// Live for the whole program, as the registry's entries.
		Object *object = memnew(Object);
		ids.push_back(object->get_instance_id());
		map[uint64_t(object->get_instance_id())] = object;
	}
	add_benchmark({"ObjectDB", "lookup", "engine"}, lookup_object_db, &ids);
	add_benchmark({"ObjectDB", "lookup", "absl"}, lookup_flat_hash_map, &map, &ids);
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
