// The management service of the host layer: one namespace, "root\CIMV2", whose
// only class is the signed-driver table a test fills. Queries are "WQL" texts of
// the form SELECT * FROM <class> WHERE <property> = "<literal>", the literal
// with \" and \\ escapes; anything else is an invalid query, as the service
// answers it. Property names and compared texts match without letter case.
// Automation strings live here too: a BSTR is a text preceded by its byte length.

#include "winhost.h"

#include <windows.h>

#include <oleauto.h>
#include <wbemidl.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

const CLSID CLSID_WbemLocator = {0x4590F811, 0x1D3A, 0x11D0, {0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
const IID IID_IWbemLocator = {0xDC12A687, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};

namespace winhost_wmi_local {

typedef std::map<std::string, std::string> Record;

struct Service {
	std::mutex mutex;
	std::vector<Record> drivers;
	std::vector<std::string> queries;
};

Service &service() {
	static Service instance;
	return instance;
}

std::atomic<int> objects_alive{0};

std::string lower(std::string p_text) {
	for (char &c : p_text) {
		if (c >= 'A' && c <= 'Z') {
			c = char(c + 32);
		}
	}
	return p_text;
}

HRESULT injected(const char *p_call) {
	return winhost::injected_failure(p_call) ? HRESULT(GetLastError()) : S_OK;
}

// Reference counting shared by the service's objects.
template <typename T>
class WmiObject : public T {
	std::atomic<ULONG> refs{1};

public:
	WmiObject() { objects_alive++; }
	virtual ~WmiObject() { objects_alive--; }
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **ppvObject) override {
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
	ULONG STDMETHODCALLTYPE Release() override {
		const ULONG left = --refs;
		if (left == 0) {
			delete this;
		}
		return left;
	}
};

class ClassObject : public WmiObject<IWbemClassObject> {
	Record record;

public:
	explicit ClassObject(const Record &p_record) : record(p_record) {}
	// A property the record lacks reads as null, as an unset property of the class does.
	HRESULT STDMETHODCALLTYPE Get(LPCWSTR wszName, long, VARIANT *pVal, CIMTYPE *, long *) override {
		VariantInit(pVal);
		const std::string name = lower(winhost::narrow(wszName));
		for (const auto &[key, value] : record) {
			if (lower(key) == name) {
				pVal->vt = VT_BSTR;
				pVal->bstrVal = SysAllocString(winhost::widen(value).c_str());
				return S_OK;
			}
		}
		pVal->vt = VT_NULL;
		return S_OK;
	}
};

class Enumerator : public WmiObject<IEnumWbemClassObject> {
	std::vector<Record> results;
	size_t next = 0;

public:
	explicit Enumerator(std::vector<Record> &&p_results) : results(std::move(p_results)) {}
	HRESULT STDMETHODCALLTYPE Next(long, ULONG uCount, IWbemClassObject **apObjects, ULONG *puReturned) override {
		*puReturned = 0;
		if (HRESULT hr = injected("IEnumWbemClassObject::Next"); hr != S_OK) {
			return hr;
		}
		while (*puReturned < uCount && next < results.size()) {
			apObjects[(*puReturned)++] = new ClassObject(results[next++]);
		}
		return *puReturned == uCount ? WBEM_S_NO_ERROR : WBEM_S_FALSE;
	}
};

// The literal of a WHERE clause without its escapes; false when it is not one
// well-formed quoted text that ends the query.
bool unescape_literal(const std::string &p_quoted, std::string &r_text) {
	if (p_quoted.size() < 2 || p_quoted.front() != '"' || p_quoted.back() != '"') {
		return false;
	}
	for (size_t i = 1; i + 1 < p_quoted.size(); i++) {
		char c = p_quoted[i];
		if (c == '"') {
			return false;
		}
		if (c == '\\') {
			if (i + 2 >= p_quoted.size() || (p_quoted[i + 1] != '\\' && p_quoted[i + 1] != '"')) {
				return false;
			}
			c = p_quoted[++i];
		}
		r_text += c;
	}
	return true;
}

HRESULT run_query(const std::string &p_query, std::vector<Record> &r_results) {
	const std::string select = "select * from ";
	const size_t where = lower(p_query).find(" where ");
	const size_t equals = p_query.find(" = ");
	if (lower(p_query).rfind(select, 0) != 0 || where == std::string::npos || equals == std::string::npos ||
		equals < where) {
		return WBEM_E_INVALID_QUERY;
	}
	const std::string class_name = p_query.substr(select.size(), where - select.size());
	const std::string property = p_query.substr(where + 7, equals - where - 7);
	std::string literal;
	if (!unescape_literal(p_query.substr(equals + 3), literal)) {
		return WBEM_E_INVALID_QUERY;
	}
	if (lower(class_name) != "win32_pnpsigneddriver") {
		return WBEM_E_INVALID_CLASS;
	}
	Service &s = service();
	for (const Record &record : s.drivers) {
		for (const auto &[key, value] : record) {
			if (lower(key) == lower(property) && lower(value) == lower(literal)) {
				r_results.push_back(record);
			}
		}
	}
	return S_OK;
}

class Services : public WmiObject<IWbemServices> {
public:
	HRESULT STDMETHODCALLTYPE ExecQuery(const BSTR strQueryLanguage, const BSTR strQuery, long, IWbemContext *,
										IEnumWbemClassObject **ppEnum) override {
		*ppEnum = nullptr;
		if (!strQueryLanguage || lower(winhost::narrow(strQueryLanguage)) != "wql") {
			return WBEM_E_INVALID_QUERY_TYPE;
		}
		const std::string query = strQuery ? winhost::narrow(strQuery) : std::string();
		std::vector<Record> results;
		HRESULT hr;
		{
			Service &s = service();
			std::lock_guard lock(s.mutex);
			s.queries.push_back(query);
		}
		if (HRESULT failure = injected("IWbemServices::ExecQuery"); failure != S_OK) {
			return failure;
		}
		{
			Service &s = service();
			std::lock_guard lock(s.mutex);
			hr = run_query(query, results);
		}
		if (hr == S_OK) {
			*ppEnum = new Enumerator(std::move(results));
		}
		return hr;
	}
};

class Locator : public WmiObject<IWbemLocator> {
public:
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override {
		if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IWbemLocator)) {
			AddRef();
			*ppvObject = static_cast<IWbemLocator *>(this);
			return S_OK;
		}
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	HRESULT STDMETHODCALLTYPE ConnectServer(const BSTR strNetworkResource, const BSTR, const BSTR, const BSTR, long,
											const BSTR, IWbemContext *, IWbemServices **ppNamespace) override {
		*ppNamespace = nullptr;
		if (HRESULT hr = injected("IWbemLocator::ConnectServer"); hr != S_OK) {
			return hr;
		}
		if (!strNetworkResource || lower(winhost::narrow(strNetworkResource)) != "root\\cimv2") {
			return WBEM_E_INVALID_NAMESPACE;
		}
		*ppNamespace = new Services;
		return S_OK;
	}
};

} // namespace winhost_wmi_local

namespace winhost {

void set_wmi_drivers(const std::vector<std::map<std::string, std::string>> &p_drivers) {
	winhost_wmi_local::Service &s = winhost_wmi_local::service();
	std::lock_guard lock(s.mutex);
	s.drivers = p_drivers;
	s.queries.clear();
}

std::vector<std::string> wmi_queries() {
	winhost_wmi_local::Service &s = winhost_wmi_local::service();
	std::lock_guard lock(s.mutex);
	return s.queries;
}

int wmi_objects_alive() {
	return winhost_wmi_local::objects_alive;
}

IUnknown *create_wbem_locator() {
	return new winhost_wmi_local::Locator;
}

} // namespace winhost

BSTR SysAllocString(const OLECHAR *psz) {
	if (!psz) {
		return nullptr;
	}
	const uint32_t length = uint32_t(std::char_traits<char16_t>::length(psz));
	const uint32_t bytes = length * sizeof(OLECHAR);
	char *block = static_cast<char *>(CoTaskMemAlloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
	std::memcpy(block, &bytes, sizeof(bytes));
	std::memcpy(block + sizeof(uint32_t), psz, bytes + sizeof(OLECHAR));
	return reinterpret_cast<BSTR>(block + sizeof(uint32_t));
}

void SysFreeString(BSTR bstrString) {
	if (bstrString) {
		CoTaskMemFree(reinterpret_cast<char *>(bstrString) - sizeof(uint32_t));
	}
}

UINT SysStringLen(BSTR pbstr) {
	if (!pbstr) {
		return 0;
	}
	uint32_t bytes;
	std::memcpy(&bytes, reinterpret_cast<char *>(pbstr) - sizeof(uint32_t), sizeof(bytes));
	return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT *pvarg) {
	std::memset(pvarg, 0, sizeof(VARIANT));
}

HRESULT VariantClear(VARIANT *pvarg) {
	if (!pvarg) {
		return E_INVALIDARG;
	}
	if (pvarg->vt == VT_BSTR) {
		SysFreeString(pvarg->bstrVal);
	}
	VariantInit(pvarg);
	return S_OK;
}
