// Built-in method calls against the same work through Lua 5.4's C API.
//
// Paired benchmarks: "engine" beside "lua", each pair on the same texts.
// - validated: String.find and String.to_upper through the validated form
//   looked up once, as compiled scripts call them;
// - by_name: the same through Variant::callp, a name look-up per call.
// The Lua side calls string.find (plain search) or string.upper with lua_call on
// strings already held by a Lua table, and reads the result back.

#include "bench_ratio.h"

#include "core/register_core_types.h"
#include "core/variant/variant.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace bench {
namespace {

constexpr int TEXT_COUNT = 256;

struct Texts {
	std::vector<std::string> plain;
	std::vector<Variant> values;
	Variant needle;
	Variant from;
};

Texts make_texts() {
	Texts texts;
	for (int i = 0; i < TEXT_COUNT; i++) {
		std::string text = "the quick brown fox " + std::to_string(i * 7919) + " jumps over the lazy dog";
		texts.plain.push_back(text);
		texts.values.push_back(String(text.c_str()));
	}
	texts.needle = String("lazy");
	texts.from = 0;
	return texts;
}

void engine_validated(benchmark::State &p_state, const Texts &p_texts, const char *p_method, int p_argcount) {
	const Variant::Type return_type = Variant::get_builtin_method_return_type(Variant::STRING, p_method);
	const Variant::ValidatedBuiltInMethod method = Variant::get_validated_builtin_method(Variant::STRING, p_method);
	// The validated form takes every argument, defaults included.
	const Variant *args[] = {&p_texts.needle, &p_texts.from};
	std::vector<Variant> bases = p_texts.values;
	Variant result = return_type == Variant::INT ? Variant(0) : Variant(String());
	for (auto _ : p_state) {
		for (Variant &base : bases) {
			method(&base, args, p_argcount, &result);
			benchmark::DoNotOptimize(result);
		}
	}
	p_state.SetItemsProcessed(int64_t(p_state.iterations()) * TEXT_COUNT);
}

void engine_by_name(benchmark::State &p_state, const Texts &p_texts, const char *p_method, int p_argcount) {
	const StringName name(p_method);
	const Variant *args[] = {&p_texts.needle};
	std::vector<Variant> bases = p_texts.values;
	Variant result;
	Callable::CallError error;
	for (auto _ : p_state) {
		for (Variant &base : bases) {
			base.callp(name, args, p_argcount, result, error);
			benchmark::DoNotOptimize(result);
		}
	}
	p_state.SetItemsProcessed(int64_t(p_state.iterations()) * TEXT_COUNT);
}

// A Lua state with the string library, the texts in a table at stack index 1 and
// the string function at index 2.
struct LuaStrings {
	lua_State *state = luaL_newstate();

	LuaStrings(const Texts &p_texts, const char *p_function) {
		lua_createtable(state, TEXT_COUNT, 0);
		for (int i = 0; i < TEXT_COUNT; i++) {
			lua_pushlstring(state, p_texts.plain[i].data(), p_texts.plain[i].size());
			lua_rawseti(state, 1, i + 1);
		}
		luaL_requiref(state, "string", luaopen_string, 0);
		lua_getfield(state, 2, p_function);
		lua_replace(state, 2);
	}
	~LuaStrings() { lua_close(state); }
};

void lua_find(benchmark::State &p_state, const Texts &p_texts) {
	LuaStrings lua(p_texts, "find");
	for (auto _ : p_state) {
		for (int i = 1; i <= TEXT_COUNT; i++) {
			lua_pushvalue(lua.state, 2);
			lua_rawgeti(lua.state, 1, i);
			lua_pushliteral(lua.state, "lazy");
			lua_pushinteger(lua.state, 1);
			lua_pushboolean(lua.state, 1);
			lua_call(lua.state, 4, 1);
			benchmark::DoNotOptimize(lua_tointeger(lua.state, -1));
			lua_pop(lua.state, 1);
		}
	}
	p_state.SetItemsProcessed(int64_t(p_state.iterations()) * TEXT_COUNT);
}

void lua_upper(benchmark::State &p_state, const Texts &p_texts) {
	LuaStrings lua(p_texts, "upper");
	for (auto _ : p_state) {
		for (int i = 1; i <= TEXT_COUNT; i++) {
			lua_pushvalue(lua.state, 2);
			lua_rawgeti(lua.state, 1, i);
			lua_call(lua.state, 1, 1);
			benchmark::DoNotOptimize(lua_tostring(lua.state, -1));
			lua_pop(lua.state, 1);
		}
	}
	p_state.SetItemsProcessed(int64_t(p_state.iterations()) * TEXT_COUNT);
}

void register_all() {
	bench::use_core_types();
	const Texts &texts = keep(make_texts());
	const std::string count = std::to_string(TEXT_COUNT);
	add_benchmark({"String.find", "validated", "engine", count}, engine_validated, std::cref(texts), "find", 2);
	add_benchmark({"String.find", "validated", "lua", count}, lua_find, std::cref(texts));
	add_benchmark({"String.find", "by_name", "engine", count}, engine_by_name, std::cref(texts), "find", 1);
	add_benchmark({"String.find", "by_name", "lua", count}, lua_find, std::cref(texts));
	add_benchmark({"String.to_upper", "validated", "engine", count}, engine_validated, std::cref(texts), "to_upper", 0);
	add_benchmark({"String.to_upper", "validated", "lua", count}, lua_upper, std::cref(texts));
	add_benchmark({"String.to_upper", "by_name", "engine", count}, engine_by_name, std::cref(texts), "to_upper", 0);
	add_benchmark({"String.to_upper", "by_name", "lua", count}, lua_upper, std::cref(texts));
}

} // namespace
} // namespace bench

int main(int argc, char **argv) {
	return bench::run(argc, argv, bench::register_all);
}
