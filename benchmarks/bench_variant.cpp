// Variant arithmetic and containers against Lua 5.4 and the standard library.
//
// Paired benchmarks: "engine" for ours beside "lua" or "std", each pair on the
// same values built once before the run; the ratios are printed after the run
// (see bench_ratio.h).
//
// What each pair measures:
// - evaluate: n additions or multiplications of int or float operand pairs.
//   "dispatch" goes through Variant::evaluate (table lookup per call);
//   "validated" calls the evaluator looked up once for the operand types. The
//   Lua side pushes both operands, applies lua_arith and reads the result back.
// - Dictionary set: n String keys into a new dictionary; get: n lookups of
//   present keys. Lua does the same on a table through lua_setfield and
//   lua_getfield, whose keys are C strings interned on every call as ours are
//   hashed on every call.
// - Array push_back: n ints into a new Array; iterate: sum n int elements.
//   The reference is std::vector<Variant> doing the same.

#include "benchmarks/bench_ratio.h"

#include "core/register_core_types.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace {

using bench::add_benchmark;
using bench::keep;

constexpr int OPERATION_COUNT = 1000;
constexpr int CONTAINER_SIZES[] = {1000, 100000};

// Evaluate.

struct Operands {
	std::vector<Variant> left;
	std::vector<Variant> right;
	Variant::Type type = Variant::NIL;
};

Operands make_operands(Variant::Type p_type) {
	Operands operands;
	operands.type = p_type;
	for (int i = 0; i < OPERATION_COUNT; i++) {
		if (p_type == Variant::INT) {
			operands.left.push_back(Variant(int64_t(i * 7 + 1)));
			operands.right.push_back(Variant(int64_t(i % 13 + 2)));
		} else {
			operands.left.push_back(Variant(double(i) * 0.75 + 0.5));
			operands.right.push_back(Variant(double(i % 13) * 0.25 + 1.5));
		}
	}
	return operands;
}

bool has_cell(benchmark::State &p_state, Variant::Operator p_op, Variant::Type p_type) {
	if (Variant::get_validated_operator_evaluator(p_op, p_type, p_type) == nullptr) {
		p_state.SkipWithError("the operator is not registered for these types");
		return false;
	}
	return true;
}

void evaluate_dispatch(benchmark::State &p_state, const Operands &p_operands, Variant::Operator p_op) {
	if (!has_cell(p_state, p_op, p_operands.type)) {
		return;
	}
	Variant result;
	bool valid = true;
	for (auto _ : p_state) {
		for (size_t i = 0; i < p_operands.left.size(); i++) {
			Variant::evaluate(p_op, p_operands.left[i], p_operands.right[i], result, valid);
			benchmark::DoNotOptimize(result);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_operands.left.size()));
}

void evaluate_validated(benchmark::State &p_state, const Operands &p_operands, Variant::Operator p_op) {
	if (!has_cell(p_state, p_op, p_operands.type)) {
		return;
	}
	const Variant::ValidatedOperatorFunc evaluator =
			Variant::get_validated_operator_evaluator(p_op, p_operands.type, p_operands.type);
	Variant result = p_operands.left[0];
	for (auto _ : p_state) {
		for (size_t i = 0; i < p_operands.left.size(); i++) {
			evaluator(&p_operands.left[i], &p_operands.right[i], &result);
			benchmark::DoNotOptimize(result);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_operands.left.size()));
}

// A Lua state without libraries, closed with the benchmark that made it.
struct LuaState {
	lua_State *state = luaL_newstate();
	~LuaState() { lua_close(state); }
};

void push_number(lua_State *p_lua, const Variant &p_value) {
	if (p_value.get_type() == Variant::INT) {
		lua_pushinteger(p_lua, lua_Integer(int64_t(p_value)));
	} else {
		lua_pushnumber(p_lua, lua_Number(double(p_value)));
	}
}

void evaluate_lua(benchmark::State &p_state, const Operands &p_operands, int p_op) {
	const LuaState lua;
	const bool integer = p_operands.type == Variant::INT;
	for (auto _ : p_state) {
		for (size_t i = 0; i < p_operands.left.size(); i++) {
			push_number(lua.state, p_operands.left[i]);
			push_number(lua.state, p_operands.right[i]);
			lua_arith(lua.state, p_op);
			if (integer) {
				benchmark::DoNotOptimize(lua_tointeger(lua.state, -1));
			} else {
				benchmark::DoNotOptimize(lua_tonumber(lua.state, -1));
			}
			lua_pop(lua.state, 1);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_operands.left.size()));
}

// Dictionary and Lua tables.

struct Keys {
	std::vector<Variant> variants;
	std::vector<std::string> texts;
};

Keys make_keys(int p_count) {
	Keys keys;
	for (int i = 0; i < p_count; i++) {
		const std::string text = "property_" + std::to_string(i * 31 % p_count) + "_value";
		keys.texts.push_back(text);
		keys.variants.push_back(Variant(String(text.c_str())));
	}
	return keys;
}

void dictionary_set(benchmark::State &p_state, const Keys &p_keys) {
	for (auto _ : p_state) {
		Dictionary dictionary;
		for (size_t i = 0; i < p_keys.variants.size(); i++) {
			dictionary.set(p_keys.variants[i], Variant(int64_t(i)));
		}
		benchmark::DoNotOptimize(dictionary.size());
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_keys.variants.size()));
}

void dictionary_get(benchmark::State &p_state, const Keys &p_keys) {
	Dictionary dictionary;
	for (size_t i = 0; i < p_keys.variants.size(); i++) {
		dictionary.set(p_keys.variants[i], Variant(int64_t(i)));
	}
	int64_t sum = 0;
	for (auto _ : p_state) {
		sum = 0;
		for (const Variant &key : p_keys.variants) {
			const Variant *value = dictionary.getptr(key);
			sum += value != nullptr ? int64_t(*value) + 1 : 0;
		}
		benchmark::DoNotOptimize(sum);
	}
	if (sum == 0) {
		p_state.SkipWithError("lookups found nothing");
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_keys.variants.size()));
}

void lua_table_set(benchmark::State &p_state, const Keys &p_keys) {
	const LuaState lua;
	for (auto _ : p_state) {
		lua_newtable(lua.state);
		for (size_t i = 0; i < p_keys.texts.size(); i++) {
			lua_pushinteger(lua.state, lua_Integer(i));
			lua_setfield(lua.state, -2, p_keys.texts[i].c_str());
		}
		benchmark::DoNotOptimize(lua_rawlen(lua.state, -1));
		lua_pop(lua.state, 1);
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_keys.texts.size()));
}

void lua_table_get(benchmark::State &p_state, const Keys &p_keys) {
	const LuaState lua;
	lua_newtable(lua.state);
	for (size_t i = 0; i < p_keys.texts.size(); i++) {
		lua_pushinteger(lua.state, lua_Integer(i));
		lua_setfield(lua.state, -2, p_keys.texts[i].c_str());
	}
	int64_t sum = 0;
	for (auto _ : p_state) {
		sum = 0;
		for (const std::string &key : p_keys.texts) {
			const bool found = lua_getfield(lua.state, 1, key.c_str()) != LUA_TNIL;
			sum += found ? int64_t(lua_tointeger(lua.state, -1)) + 1 : 0;
			lua_pop(lua.state, 1);
		}
		benchmark::DoNotOptimize(sum);
	}
	if (sum == 0) {
		p_state.SkipWithError("lookups found nothing");
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_keys.texts.size()));
}

// Array and std::vector<Variant>.

void add_element(Array &p_array, const Variant &p_value) {
	p_array.push_back(p_value);
}
void add_element(std::vector<Variant> &p_vector, const Variant &p_value) {
	p_vector.push_back(p_value);
}

template <typename A>
A filled(int p_count) {
	A sequence;
	for (int i = 0; i < p_count; i++) {
		add_element(sequence, Variant(int64_t(i)));
	}
	return sequence;
}

template <typename A>
void sequence_push_back(benchmark::State &p_state, int p_count) {
	for (auto _ : p_state) {
		A sequence;
		for (int i = 0; i < p_count; i++) {
			add_element(sequence, Variant(int64_t(i)));
		}
		benchmark::DoNotOptimize(sequence.size());
		benchmark::ClobberMemory();
	}
	p_state.SetItemsProcessed(p_state.iterations() * p_count);
}

template <typename A>
void sequence_iterate(benchmark::State &p_state, const A &p_sequence) {
	for (auto _ : p_state) {
		int64_t sum = 0;
		for (const Variant &value : p_sequence) {
			sum += int64_t(value);
		}
		benchmark::DoNotOptimize(sum);
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_sequence.size()));
}

// Registration.

void register_evaluate() {
	struct OperatorCase {
		const char *name;
		Variant::Operator engine;
		int lua;
	};
	const OperatorCase operators[] = {{"add", Variant::OP_ADD, LUA_OPADD},
									  {"multiply", Variant::OP_MULTIPLY, LUA_OPMUL}};
	const std::string count = std::to_string(OPERATION_COUNT);
	for (const Variant::Type type : {Variant::INT, Variant::FLOAT}) {
		const Operands &operands = keep(make_operands(type));
		const std::string type_name = type == Variant::INT ? "int" : "float";
		for (const OperatorCase &op : operators) {
			const std::string label = type_name + "_" + op.name;
			add_benchmark({"evaluate", "dispatch", label, "engine", count}, evaluate_dispatch, std::cref(operands),
						  op.engine);
			add_benchmark({"evaluate", "dispatch", label, "lua", count}, evaluate_lua, std::cref(operands), op.lua);
			add_benchmark({"evaluate", "validated", label, "engine", count}, evaluate_validated, std::cref(operands),
						  op.engine);
			add_benchmark({"evaluate", "validated", label, "lua", count}, evaluate_lua, std::cref(operands), op.lua);
		}
	}
}

void register_containers(int p_count) {
	const std::string count = std::to_string(p_count);
	const Keys &keys = keep(make_keys(p_count));
	add_benchmark({"Dictionary<String>", "set", "engine", count}, dictionary_set, std::cref(keys));
	add_benchmark({"Dictionary<String>", "set", "lua", count}, lua_table_set, std::cref(keys));
	add_benchmark({"Dictionary<String>", "get", "engine", count}, dictionary_get, std::cref(keys));
	add_benchmark({"Dictionary<String>", "get", "lua", count}, lua_table_get, std::cref(keys));

	const Array &array = keep(filled<Array>(p_count));
	const std::vector<Variant> &vector = keep(filled<std::vector<Variant>>(p_count));
	add_benchmark({"Array", "push_back", "engine", count}, sequence_push_back<Array>, p_count);
	add_benchmark({"Array", "push_back", "std", count}, sequence_push_back<std::vector<Variant>>, p_count);
	add_benchmark({"Array", "iterate", "engine", count}, sequence_iterate<Array>, std::cref(array));
	add_benchmark({"Array", "iterate", "std", count}, sequence_iterate<std::vector<Variant>>, std::cref(vector));
}

void register_all() {
	bench::use_core_types();
	register_evaluate();
	for (const int count : CONTAINER_SIZES) {
		register_containers(count);
	}
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
