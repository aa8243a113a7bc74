#include "servers/text_server.h"

TextServerManager *TextServerManager::singleton = nullptr;

void TextServerManager::add_interface(const Ref<TextServer> &p_interface) {
	ERR_FAIL_COND(p_interface.is_null());
	for (int i = 0; i < interfaces.size(); i++) {
		ERR_FAIL_COND_MSG(interfaces[i] == p_interface, "TextServer: Interface was already added.");
	}
	interfaces.push_back(p_interface);
}

Ref<TextServer> TextServerManager::get_interface(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, interfaces.size(), Ref<TextServer>());
	return interfaces[p_index];
}

void TextServerManager::set_primary_interface(const Ref<TextServer> &p_primary_interface) {
	ERR_FAIL_COND_MSG(p_primary_interface.is_null(), "TextServer: Can't set primary interface to null.");
	primary_interface = p_primary_interface;
}

TextServerManager::TextServerManager() {
	singleton = this;
}

TextServerManager::~TextServerManager() {
	primary_interface.unref();
	interfaces.clear();
	if (singleton == this) {
		singleton = nullptr;
	}
}
