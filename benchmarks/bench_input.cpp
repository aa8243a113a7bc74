// Input events through the input map into action state, against a plain hash
// map from key code to pressed state: the per-event overhead of matching an
// event against every action (the 91 built-in ones) and updating its state.

#include "benchmarks/bench_ratio.h"

#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/os/thread.h"
#include "core/register_core_types.h"

#include <unordered_map>
#include <vector>

namespace {

constexpr int EVENT_COUNT = 100000;

struct InputBenchEvents {
	std::vector<Ref<InputEvent>> events;
	std::vector<int> keycodes;
	std::vector<bool> pressed;
};

// The input map and the input singleton of the run, freed with the fixtures.
struct InputBenchSingletons {
	InputMap *map = nullptr;
	Input *input = nullptr;

	InputBenchSingletons() = default;
	InputBenchSingletons(InputBenchSingletons &&p_other) : map(p_other.map), input(p_other.input) {
		p_other.map = nullptr;
		p_other.input = nullptr;
	}
	~InputBenchSingletons() {
		if (input) {
			memdelete(input);
		}
		if (map) {
			memdelete(map);
		}
	}
};

// Presses and releases cycling over keys that the built-in actions use and keys they do not.
const InputBenchEvents &make_events() {
	const Key keys[] = {KEY_ENTER, KEY_SPACE, KEY_LEFT, KEY_RIGHT, KEY_A, KEY_W, KEY_TAB, KEY_F5, KEY_Q, KEY_ESCAPE};
	InputBenchEvents data;
	for (int i = 0; i < EVENT_COUNT; i++) {
		const Key code = keys[(i / 2) % 10];
		Ref<InputEventKey> key;
		key.instantiate();
		key->set_keycode(code);
		key->set_pressed(i % 2 == 0);
		data.events.push_back(key);
		data.keycodes.push_back(code);
		data.pressed.push_back(i % 2 == 0);
	}
	return bench::keep(std::move(data));
}

void parse_through_input(benchmark::State &p_state, const InputBenchEvents *p_data) {
	for (auto _ : p_state) {
		for (const Ref<InputEvent> &event : p_data->events) {
			Input::get_singleton()->parse_input_event(event);
		}
	}
	benchmark::DoNotOptimize(Input::get_singleton()->is_action_pressed("ui_accept"));
	p_state.SetItemsProcessed(p_state.iterations() * EVENT_COUNT);
}

void update_unordered_map(benchmark::State &p_state, const InputBenchEvents *p_data) {
	std::unordered_map<int, bool> state;
	for (auto _ : p_state) {
		for (size_t i = 0; i < p_data->keycodes.size(); i++) {
			state[p_data->keycodes[i]] = p_data->pressed[i];
		}
		benchmark::DoNotOptimize(state);
	}
	p_state.SetItemsProcessed(p_state.iterations() * EVENT_COUNT);
}

void register_all() {
	bench::use_core_types();
	InputBenchSingletons singletons;
	singletons.map = memnew(InputMap);
	InputMap *map = singletons.map;
	for (const KeyValue<String, List<Ref<InputEvent>>> &entry : map->get_builtin_action_table()) {
		map->add_action(entry.key, 0.5f);
		for (const Ref<InputEvent> &event : entry.value) {
			map->action_add_event(entry.key, event);
		}
	}
	// Parsed at once on the main thread, as the display server's events are.
	Thread::make_main_thread();
	singletons.input = memnew(Input);
	singletons.input->set_use_accumulated_input(false);
	bench::keep(std::move(singletons));
	const InputBenchEvents &events = make_events();
	bench::add_benchmark({"KeyEvents", "to_action_state", "engine"}, parse_through_input, &events);
	bench::add_benchmark({"KeyEvents", "to_action_state", "unordered_map"}, update_unordered_map, &events);
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
