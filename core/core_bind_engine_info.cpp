// The build's author, donor, copyright and licence tables and the forms in which
// scripts read them. The tables are fixed when the program is built; each
// getter builds its dictionary or array anew.

#include "core/core_bind_engine.h"

#include "core/config/engine.h"
#include "core/variant/dictionary.h"
#include "core/variant/typed_array.h"

namespace core_bind_engine_info_local {

const char *const LEAD_DEVELOPERS[] = {"The Zorva developers", nullptr};
const char *const PROJECT_MANAGERS[] = {nullptr};
const char *const FOUNDERS[] = {"The Zorva developers", nullptr};
const char *const DEVELOPERS[] = {"The Zorva developers", nullptr};

const char *const NO_DONORS[] = {nullptr};

struct CopyrightPart {
	const char *license;
	const char *const *files;
	int file_count;
	const char *const *copyright_statements;
	int copyright_count;
};

struct CopyrightComponent {
	const char *name;
	const CopyrightPart *parts;
	int part_count;
};

const char *const ENGINE_FILES[] = {"*"};
const char *const ENGINE_COPYRIGHT[] = {"The Zorva developers."};
const CopyrightPart ENGINE_PARTS[] = {{"Zorva", ENGINE_FILES, 1, ENGINE_COPYRIGHT, 1}};
const CopyrightComponent COPYRIGHT_INFO[] = {{"Zorva Engine", ENGINE_PARTS, 1}};

const char LICENSE_TEXT[] = "Zorva Engine\n\nCopyright (c) The Zorva developers.\n"
							"Distributed with the third-party components named in the copyright information,\n"
							"each under its own licence.\n";

struct LicenseEntry {
	const char *name;
	const char *text;
};

const LicenseEntry LICENSES[] = {{"Zorva", LICENSE_TEXT}};

} // namespace core_bind_engine_info_local

namespace CoreBind {

Dictionary Engine::get_author_info() const {
	Dictionary info;
	info["lead_developers"] = ::Engine::strings_to_array(core_bind_engine_info_local::LEAD_DEVELOPERS);
	info["project_managers"] = ::Engine::strings_to_array(core_bind_engine_info_local::PROJECT_MANAGERS);
	info["founders"] = ::Engine::strings_to_array(core_bind_engine_info_local::FOUNDERS);
	info["developers"] = ::Engine::strings_to_array(core_bind_engine_info_local::DEVELOPERS);
	return info;
}

Dictionary Engine::get_donor_info() const {
	Dictionary info;
	for (const char *key : {"patrons", "platinum_sponsors", "gold_sponsors", "silver_sponsors", "diamond_members",
							"titanium_members", "platinum_members", "gold_members"}) {
		info[String(key)] = ::Engine::strings_to_array(core_bind_engine_info_local::NO_DONORS);
	}
	return info;
}

TypedArray<Dictionary> Engine::get_copyright_info() const {
	TypedArray<Dictionary> components;
	for (const core_bind_engine_info_local::CopyrightComponent &component :
		 core_bind_engine_info_local::COPYRIGHT_INFO) {
		Dictionary entry;
		entry["name"] = String::from_utf8(component.name);
		Array parts;
		for (int i = 0; i < component.part_count; i++) {
			const core_bind_engine_info_local::CopyrightPart &part = component.parts[i];
			Dictionary part_entry;
			part_entry["files"] = ::Engine::strings_to_array(part.files, part.file_count);
			part_entry["copyright"] = ::Engine::strings_to_array(part.copyright_statements, part.copyright_count);
			part_entry["license"] = String::from_utf8(part.license);
			parts.push_back(part_entry);
		}
		entry["parts"] = parts;
		components.push_back(entry);
	}
	return components;
}

Dictionary Engine::get_license_info() const {
	Dictionary info;
	for (const core_bind_engine_info_local::LicenseEntry &license : core_bind_engine_info_local::LICENSES) {
		info[String(license.name)] = String(license.text);
	}
	return info;
}

String Engine::get_license_text() const {
	return String(core_bind_engine_info_local::LICENSE_TEXT);
}

} // namespace CoreBind
