#include "core/input/input.h"

#include "core/config/engine.h"
#include "core/object/callable_mp.h"
#include "core/object/message_queue.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_input_joypad_mapping_local {

// Records joy_connection_changed emissions as "device:connected".
class JoyConnectionRecorder : public Object {
public:
	std::vector<std::string> calls;
	void on_changed(int p_device, bool p_connected) {
		calls.push_back(std::to_string(p_device) + ":" + (p_connected ? "1" : "0"));
	}
};

std::string binding_text(const Input::JoyBinding &p_binding) {
	return std::to_string(p_binding.input_kind) + "," + std::to_string(p_binding.input_index) + "," +
		   std::to_string(p_binding.input_range) + "," + (p_binding.invert ? "1" : "0") + "," +
		   std::to_string(p_binding.output_kind) + "," + std::to_string(p_binding.output_index) + "," +
		   std::to_string(p_binding.output_range);
}

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

class InputJoypadMappingTest : public testing::Test {
protected:
	InputTestMapScope map;
	Engine *engine = Engine::get_singleton() ? nullptr : memnew(Engine);
	Input *input = memnew(Input);
	int defaults = input->get_joy_mapping_count();

	void TearDown() override {
		memdelete(input);
		if (engine) {
			memdelete(engine);
		}
	}
	// The bindings of the mapping the last parse added, one text each.
	std::vector<std::string> last_bindings() const {
		std::vector<std::string> result;
		const Input::JoyDeviceMapping &mapping = input->get_joy_mapping(input->get_joy_mapping_count() - 1);
		for (const Input::JoyBinding &binding : mapping.bindings) {
			result.push_back(binding_text(binding));
		}
		return result;
	}
};

TEST_F(InputJoypadMappingTest, DefaultListIsParsedWithTheXInputLineLast) {
	ASSERT_GE(defaults, 2);
	EXPECT_EQ(text(input->get_joy_mapping(defaults - 1).uid), "__XINPUT_DEVICE__");
	EXPECT_EQ(text(input->get_joy_mapping(defaults - 2).uid), "xinput");
	for (int i = 0; i < defaults; i++) {
		EXPECT_FALSE(input->get_joy_mapping(i).bindings.is_empty()) << i;
	}
}

TEST_F(InputJoypadMappingTest, ParsesLinesIntoBindings) {
	struct Case {
		const char *line;
		bool adds;
		std::vector<std::string> bindings; // kind,index,range,invert,out kind,out index,out range
	};
	const Case cases[] = {
			{"g,Pad,a:b0", true, {"0,0,0,0,0,0,0"}},
			{"no comma at all", false, {}},
			{"g,Pad", true, {}},
			{"g,Pad,,platform:Windows,hint:!SDL_X:=1,", true, {}},
			{"g,Pad, a : b 1 ", true, {"0,1,0,0,0,0,0"}},
			{"g,Pad,righty:a3~", true, {"1,3,0,1,1,3,0"}},
			{"g,Pad,+rightx:b9,-lefty:-a1", true, {"0,9,0,0,1,2,1", "1,1,-1,0,1,1,-1"}},
			{"g,Pad,dpup:h0.1,dpleft:h0.8", true, {"2,0,1,0,0,11,0", "2,0,8,0,0,13,0"}},
			{"g,Pad,misc6:b30,lefttrigger:+a2", true, {"0,30,0,0,0,25,0", "1,2,1,0,1,4,0"}},
			{"g,Pad,crc:12ab,a:b0", true, {"0,0,0,0,0,0,0"}},
			{"g,Pad,a:x", true, {}},
	};
	for (const Case &c : cases) {
		const int before = input->get_joy_mapping_count();
		input->parse_mapping(c.line);
		ASSERT_EQ(input->get_joy_mapping_count(), before + (c.adds ? 1 : 0)) << c.line;
		if (c.adds) {
			EXPECT_EQ(last_bindings(), c.bindings) << c.line;
		}
	}
	const Input::JoyDeviceMapping &last = input->get_joy_mapping(input->get_joy_mapping_count() - 1);
	EXPECT_EQ(text(last.uid), "g");
	EXPECT_EQ(text(last.name), "Pad");
}

TEST_F(InputJoypadMappingTest, MalformedFieldsAreReportedAndSkipped) {
	struct Case {
		const char *line;
		std::string error;
	};
	const Case cases[] = {
			{"g,Pad,-:b1,a:b0", "Invalid output entry \"-:b1\" in mapping:\ng,Pad,-:b1,a:b0"},
			{"g,Pad,dpup:h0.10,a:b0", "Invalid had input \"h0.10\" in mapping:\ng,Pad,dpup:h0.10,a:b0"},
			{"g,Pad,dpup:h01,a:b0", "Invalid had input \"h01\" in mapping:\ng,Pad,dpup:h01,a:b0"},
			{"g,Pad,a:c3,a:b0", "Unrecognized input string \"c3\" in mapping:\ng,Pad,a:c3,a:b0"},
			{"g,Pad,a:-~,a:b0", "Unrecognized input string \"\" in mapping:\ng,Pad,a:-~,a:b0"},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		input->parse_mapping(c.line);
		ASSERT_EQ(capture.get_errors().size(), 1u) << c.line;
		EXPECT_EQ(capture.get_errors()[0].message, c.error);
		EXPECT_EQ(last_bindings(), std::vector<std::string>{"0,0,0,0,0,0,0"}) << c.line;
	}
}

TEST_F(InputJoypadMappingTest, ConnectionChoosesTheFirstMappingAndNamesTheJoypad) {
	input->parse_mapping("abc,First,a:b1");
	input->parse_mapping("abc,Second,a:b2");
	Dictionary info;
	info["serial"] = 7;
	input->update_joy_connection(3, true, "Driver name", "abc", info);
	EXPECT_TRUE(input->is_joy_known(3));
	EXPECT_EQ(text(input->get_joy_name(3)), "First");
	EXPECT_EQ(text(input->get_joy_guid(3)), "abc");
	EXPECT_EQ(int(input->get_joy_info(3)["serial"]), 7);

	input->update_joy_connection(4, true, "Pad", "");
	EXPECT_EQ(text(input->get_joy_guid(4)), "506164");
	EXPECT_FALSE(input->is_joy_known(4));
	EXPECT_EQ(text(input->get_joy_name(4)), "Pad");

	Dictionary handled;
	handled["mapping_handled"] = true;
	input->update_joy_connection(5, true, "Handled", "abc", handled);
	EXPECT_TRUE(input->is_joy_known(5));
	EXPECT_EQ(text(input->get_joy_name(5)), "Handled");
	EXPECT_FALSE(handled.has("mapping_handled"));

	input->update_joy_connection(6, true, "XInput pad", "__XINPUT_DEVICE__");
	EXPECT_TRUE(input->is_joy_known(6));
	EXPECT_EQ(text(input->get_joy_name(6)), "XInput pad");

	const TypedArray<int64_t> connected = input->get_connected_joypads();
	EXPECT_EQ(connected.size(), 4);
	input->update_joy_connection(3, false, "");
	EXPECT_FALSE(input->is_joy_known(3));
	EXPECT_EQ(text(input->get_joy_guid(3)), "");
	EXPECT_EQ(input->get_connected_joypads().size(), 3);

	ErrorCapture capture;
	EXPECT_EQ(text(input->get_joy_guid(99)), "");
	EXPECT_TRUE(input->get_joy_info(99).is_empty());
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"!joy_names.has(p_device)\" is true. Returning: \"\"");
	EXPECT_EQ(capture.get_errors()[1].error, "Condition \"!joy_names.has(p_device)\" is true. Returning: Dictionary()");
}

TEST_F(InputJoypadMappingTest, AddAndRemoveMappingUpdateConnectedJoypads) {
	input->update_joy_connection(1, true, "Raw", "guid1");
	EXPECT_FALSE(input->is_joy_known(1));
	input->add_joy_mapping("guid1,Not applied,a:b0");
	EXPECT_EQ(text(input->get_joy_name(1)), "Raw");
	input->add_joy_mapping("guid1,Mapped,a:b0", true);
	EXPECT_EQ(text(input->get_joy_name(1)), "Mapped");

	input->add_joy_mapping("other,Other,a:b0");
	input->update_joy_connection(2, true, "", "other");
	EXPECT_EQ(text(input->get_joy_name(2)), "Other");

	input->remove_joy_mapping("guid1");
	EXPECT_EQ(input->get_joy_mapping_count(), defaults + 1);
	EXPECT_EQ(text(input->get_joy_name(1)), "Mapped");
	EXPECT_EQ(text(input->get_joy_name(2)), "Other");

	// The other joypad's mapping index followed its line down.
	input->remove_joy_mapping("other");
	EXPECT_EQ(input->get_joy_mapping_count(), defaults);
	input->remove_joy_mapping("absent");
	EXPECT_EQ(input->get_joy_mapping_count(), defaults);
}

TEST_F(InputJoypadMappingTest, ConnectionSignalGoesThroughTheMessageQueue) {
	CallQueue own;
	MessageQueue::set_thread_override(&own);
	JoyConnectionRecorder *recorder = memnew(JoyConnectionRecorder);
	input->connect("joy_connection_changed", callable_mp(recorder, &JoyConnectionRecorder::on_changed));
	input->update_joy_connection(2, true, "Pad", "x");
	input->update_joy_connection(2, false, "");
	EXPECT_TRUE(recorder->calls.empty());
	EXPECT_EQ(own.flush(), OK);
	MessageQueue::set_thread_override(nullptr);
	EXPECT_EQ(recorder->calls, (std::vector<std::string>{"2:1", "2:0"}));
	memdelete(recorder);
}

// An OS whose environment holds the two controller variables.
class JoypadEnvironmentOS : public TestOS {
public:
	String get_environment(const String &p_var) const override {
		if (p_var == "SDL_GAMECONTROLLERCONFIG") {
			return "envguid,From env,a:b3\n\n__XINPUT_DEVICE__,Shadowed,a:b0\n";
		}
		if (p_var == "SDL_GAMECONTROLLER_IGNORE_DEVICES") {
			return "045e/028e,12,abcd/1234/9";
		}
		return String();
	}
};

TEST(InputJoypadEnvironmentTest, EnvironmentAddsMappingsAndIgnoredDevices) {
	JoypadEnvironmentOS os;
	InputTestMapScope map;
	Input *input = memnew(Input);
	const int count = input->get_joy_mapping_count();
	EXPECT_EQ(text(input->get_joy_mapping(count - 2).uid), "envguid");
	EXPECT_EQ(text(input->get_joy_mapping(count - 1).name), "Shadowed");
	input->update_joy_connection(0, true, "Pad", "envguid");
	EXPECT_EQ(text(input->get_joy_name(0)), "From env");
	input->update_joy_connection(1, true, "Pad", "__XINPUT_DEVICE__");
	EXPECT_TRUE(input->is_joy_known(1));
	EXPECT_EQ(text(input->get_joy_name(1)), "Pad");

	// Ids are stored byte-swapped, so only the swapped numbers match.
	EXPECT_TRUE(input->should_ignore_device(0x5e04, 0x8e02));
	EXPECT_FALSE(input->should_ignore_device(0x045e, 0x028e));
	EXPECT_TRUE(input->should_ignore_device(0xcdab, 0x3412));
	memdelete(input);
}

} // namespace test_input_joypad_mapping_local
