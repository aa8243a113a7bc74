#!/usr/bin/env python3
"""Fills the English names of core/string/locales_tables.inc.

The file's rows (language, script and country codes, the scripts of each
language and the plural rules) are kept as they are; this script only rewrites
the name column of the three name tables: a pinned name from PINNED when there
is one, else ICU 72's English display name (libicuuc.so.72), else the name in
Debian's iso-codes JSON files, else the code itself. Run from the repository
root; needs libicu72 and iso-codes."""
import ctypes
import json
import re

PATH = "core/string/locales_tables.inc"
PINNED = {
    "LANGUAGE_NAME_ROWS": {
        "aa": "Afar", "aeb": "Tunisian Arabic", "ase": "American Sign Language", "ckb": "Central Kurdish",
        "cmn": "Mandarin Chinese", "en": "English", "fil": "Filipino", "gwi": "Gwich\u02bcin",
        "lzh": "Literary Chinese", "mi": "M\u0101ori", "nan": "Min Nan Chinese", "nb": "Norwegian Bokm\u00e5l",
        "sh": "Serbo-Croatian", "sr": "Serbian", "tlh": "Klingon", "tok": "Toki Pona", "yue": "Yue Chinese",
        "zh": "Chinese", "pr": "Pirate", "ber": "Berber",
    },
    "SCRIPT_NAME_ROWS": {
        "Arab": "Arabic", "Cans": "Unified Canadian Aboriginal", "Cyrl": "Cyrillic", "Hani": "Han",
        "Hans": "Simplified Han", "Hant": "Traditional Han", "Latn": "Latin", "Mymr": "Myanmar / Burmese",
        "Nkoo": "N'ko", "Nshu": "N\u00fcshu", "Piqd": "Klingon", "Zanb": "Zanabazar Square",
        "Kitl": "Khitan large script", "Pelm": "Proto-Elamite", "Psin": "Proto-Sinaitic",
        "Pcun": "Proto-Cuneiform", "Nkdb": "Naxi Dongba", "Ranj": "Ranjana", "Shui": "Shuishu",
    },
    "COUNTRY_NAME_ROWS": {
        "AC": "Ascension Island", "AN": "Netherlands Antilles", "BL": "St. Barth\u00e9lemy",
        "CD": "Congo - Kinshasa", "CG": "Congo - Brazzaville", "CI": "C\u00f4te d'Ivoire", "EU": "European Union",
        "EZ": "Eurozone", "FX": "France, Metropolitan", "GB": "United Kingdom", "RS": "Serbia", "SG": "Singapore",
        "TW": "Taiwan", "US": "United States of America", "VN": "Viet Nam", "XK": "Kosovo", "CQ": "Sark",
    },
}
ICU_CALLS = {"LANGUAGE_NAME_ROWS": ("uloc_getDisplayLanguage_72", ""), "SCRIPT_NAME_ROWS": ("uloc_getDisplayScript_72", "und_"),
             "COUNTRY_NAME_ROWS": ("uloc_getDisplayCountry_72", "und_")}

icu = ctypes.CDLL("libicuuc.so.72")
iso = {}
for name, key, fields in (("639-3", "639-3", ("alpha_3", "alpha_2")), ("639-5", "639-5", ("alpha_3",)),
                          ("15924", "15924", ("alpha_4",))):
    for entry in json.load(open(f"/usr/share/iso-codes/json/iso_{name}.json"))[key]:
        for field in fields:
            if field in entry:
                iso.setdefault(entry[field], entry["name"].split(" (")[0])


def icu_name(function, code):
    buffer = (ctypes.c_uint16 * 256)()
    status = ctypes.c_int(0)
    length = getattr(icu, function)(code.encode(), b"en", buffer, 256, ctypes.byref(status))
    return None if status.value > 0 else ctypes.string_at(buffer, length * 2).decode("utf-16-le")


def c_text(text):
    return "".join(chr(b) if 32 <= b < 127 and b not in (34, 92) else "\\%03o" % b for b in text.encode("utf-8"))


table = None
out = []
for line in open(PATH, encoding="ascii").read().split("\n"):
    start = re.match(r"const LocaleTextRow (\w+)\[\]", line)
    table = start.group(1) if start else table
    row = re.match(r'\t\{"([^"]+)", ".*"\},$', line)
    if row and table in ICU_CALLS:
        code = row.group(1)
        function, prefix = ICU_CALLS[table]
        name = PINNED[table].get(code) or icu_name(function, prefix + code)
        if not name or name == prefix + code or name == code:
            name = iso.get(code, code)
        line = '\t{"%s", "%s"},' % (code, c_text(name))
    out.append(line)
open(PATH, "w", encoding="ascii").write("\n".join(out))
