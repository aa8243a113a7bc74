#include "servers/audio_server.h"

#include "core/string/print_string.h"

namespace audio_server_local {

AudioDriverDummy dummy_driver;
AudioDriver *drivers[AudioDriverManager::MAX_DRIVERS] = {&dummy_driver};
int driver_count = 1;
AudioDriver *current_driver = nullptr;

} // namespace audio_server_local

using namespace audio_server_local;

void AudioDriverManager::add_driver(AudioDriver *p_driver) {
	ERR_FAIL_COND(driver_count >= MAX_DRIVERS);
	drivers[driver_count] = drivers[driver_count - 1];
	drivers[driver_count - 1] = p_driver;
	driver_count++;
}

int AudioDriverManager::get_driver_count() {
	return driver_count;
}

AudioDriver *AudioDriverManager::get_driver(int p_index) {
	ERR_FAIL_INDEX_V(p_index, driver_count, nullptr);
	return drivers[p_index];
}

AudioDriver *AudioDriverManager::get_current_driver() {
	return current_driver;
}

void AudioDriverManager::initialize(int p_driver) {
	const int chosen = p_driver < 0 ? 0 : p_driver;
	if (chosen < driver_count && drivers[chosen]->init() == OK) {
		current_driver = drivers[chosen];
		return;
	}
	// The others in order; the dummy driver, always last, only once all failed.
	for (int i = 0; i < driver_count - 1; i++) {
		if (i != chosen && drivers[i]->init() == OK) {
			current_driver = drivers[i];
			return;
		}
	}
	ERR_PRINT("All audio drivers failed, falling back to the dummy driver.");
	dummy_driver.init();
	current_driver = &dummy_driver;
}

void AudioDriverManager::reset() {
	drivers[0] = &dummy_driver;
	driver_count = 1;
	current_driver = nullptr;
}

AudioServer *AudioServer::singleton = nullptr;

void AudioServer::init() {
	if (AudioDriverManager::get_current_driver()) {
		AudioDriverManager::get_current_driver()->start();
	}
}

void AudioServer::finish() {
	if (AudioDriverManager::get_current_driver()) {
		AudioDriverManager::get_current_driver()->finish();
	}
}

AudioServer::AudioServer() {
	singleton = this;
}

AudioServer::~AudioServer() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
