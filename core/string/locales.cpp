#include "core/string/locales.h"

namespace locales_local {

#include "core/string/locales_tables.inc"

const LocaleTextRow LANGUAGE_RENAME_ROWS[] = {{"in", "id"}, {"iw", "he"}, {"no", "nb"}, {"C", "en"}};
const LocaleTextRow COUNTRY_RENAME_ROWS[] = {{"BU", "MM"}, {"KV", "XK"}, {"TP", "TL"}, {"UK", "GB"}};
const LocaleTextRow VARIANT_ROWS[] = {{"valencia", "ca"}, {"iqtelif", "tt"}, {"saaho", "aa"}, {"tradnl", "es"}};

// The first matching row wins, so the order matters.
const LocaleScriptInfoRow SCRIPT_INFO_ROWS[] = {
		{"az", "Latn", "", "AZ"},	   {"az", "Arab", "", "IR"},
		{"bs", "Latn", "", "BA"},	   {"ff", "Latn", "", "BF,CM,GH,GM,GN,GW,LR,MR,NE,NG,SL,SN"},
		{"pa", "Arab", "PK", "PK"},	   {"pa", "Guru", "IN", "IN"},
		{"sd", "Arab", "PK", "PK"},	   {"sd", "Deva", "IN", "IN"},
		{"shi", "Tfng", "", "MA"},	   {"sr", "Cyrl", "", "BA,RS,XK"},
		{"sr", "Latn", "", "ME"},	   {"uz", "Latn", "", "UZ"},
		{"uz", "Arab", "AF", "AF"},	   {"vai", "Vaii", "", "LR"},
		{"yue", "Hans", "CN", "CN"},   {"yue", "Hant", "HK", "HK"},
		{"zh", "Hans", "CN", "CN,SG"}, {"zh", "Hant", "TW", "HK,MO,TW"},
};

#define ZV_DIGITS(m_zero, m_separator)                                                                                 \
	{                                                                                                                  \
		m_zero, m_zero + 1, m_zero + 2, m_zero + 3, m_zero + 4, m_zero + 5, m_zero + 6, m_zero + 7, m_zero + 8,        \
				m_zero + 9, m_separator                                                                                \
	}

const NumSystemRow NUM_SYSTEM_ROWS[] = {
		{"ar ar_AE ar_BH ar_DJ ar_EG ar_ER ar_IL ar_IQ ar_JO ar_KM ar_KW ar_LB ar_MR ar_OM ar_PS ar_QA ar_SA ar_SD "
		 "ar_SO ar_SS ar_SY ar_TD ar_YE ckb ckb_IQ ckb_IR sd sd_PK sd_Arab sd_Arab_PK",
		 ZV_DIGITS(0x0660, 0x066B), U"\u066A", U"\u0627\u0633", U"\u0627\u0633"},
		{"fa fa_AF fa_IR ks ks_IN ks_Arab ks_Arab_IN lrc lrc_IQ lrc_IR mzn mzn_IR pa_PK pa_Arab pa_Arab_PK ps ps_AF "
		 "ps_PK ur_IN uz_AF uz_Arab uz_Arab_AF",
		 ZV_DIGITS(0x06F0, 0x066B), U"\u066A", U"\u0627\u0633", U"\u0627\u0633"},
		{"as as_IN bn bn_BD bn_IN mni mni_IN mni_Beng mni_Beng_IN", ZV_DIGITS(0x09E6, '.'), U"%", U"e", U"E"},
		{"mr mr_IN ne ne_IN ne_NP sa sa_IN", ZV_DIGITS(0x0966, '.'), U"%", U"e", U"E"},
		{"dz dz_BT", ZV_DIGITS(0x0F20, '.'), U"%", U"e", U"E"},
		{"sat sat_IN sat_Olck sat_Olck_IN", ZV_DIGITS(0x1C50, '.'), U"%", U"e", U"E"},
		{"my my_MM", ZV_DIGITS(0x1040, '.'), U"%", U"e", U"E"},
		{"ccp ccp_BD ccp_IN", ZV_DIGITS(0x11136, '.'), U"%", U"e", U"E"},
		{"ff ff_Adlm_BF ff_Adlm_CM ff_Adlm_GH ff_Adlm_GM ff_Adlm_GN ff_Adlm_GW ff_Adlm_LR ff_Adlm_MR ff_Adlm_NE "
		 "ff_Adlm_NG ff_Adlm_SL ff_Adlm_SN",
		 ZV_DIGITS(0x1E950, '.'), U"%", U"\U0001E909", U"\U0001E909"},
};

#undef ZV_DIGITS

template <uint32_t N>
Locales::TextTable table_of(const LocaleTextRow (&p_rows)[N]) {
	return {p_rows, N};
}

} // namespace locales_local

namespace Locales {

TextTable language_names() {
	return locales_local::table_of(locales_local::LANGUAGE_NAME_ROWS);
}
TextTable script_names() {
	return locales_local::table_of(locales_local::SCRIPT_NAME_ROWS);
}
TextTable country_names() {
	return locales_local::table_of(locales_local::COUNTRY_NAME_ROWS);
}
TextTable language_scripts() {
	return locales_local::table_of(locales_local::LANGUAGE_SCRIPT_ROWS);
}
TextTable plural_rules() {
	return locales_local::table_of(locales_local::PLURAL_RULE_ROWS);
}
TextTable language_renames() {
	return locales_local::table_of(locales_local::LANGUAGE_RENAME_ROWS);
}
TextTable country_renames() {
	return locales_local::table_of(locales_local::COUNTRY_RENAME_ROWS);
}
TextTable variants() {
	return locales_local::table_of(locales_local::VARIANT_ROWS);
}

const LocaleScriptInfoRow *script_info_rows(uint32_t &r_count) {
	r_count = sizeof(locales_local::SCRIPT_INFO_ROWS) / sizeof(locales_local::SCRIPT_INFO_ROWS[0]);
	return locales_local::SCRIPT_INFO_ROWS;
}

const NumSystemRow *num_system_rows(uint32_t &r_count) {
	r_count = sizeof(locales_local::NUM_SYSTEM_ROWS) / sizeof(locales_local::NUM_SYSTEM_ROWS[0]);
	return locales_local::NUM_SYSTEM_ROWS;
}

} // namespace Locales
