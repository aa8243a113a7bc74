#include "core/extension/zvextension.h"
#include "core/io/file_access.h"
#include "core/io/image.h"
#include "core/io/xml_parser.h"
#include "core/object/worker_thread_pool.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_zvextension_interface_services_local {

template <typename F>
F fetch(const char *p_name) {
	return reinterpret_cast<F>(ZVExtension::get_interface_function(p_name));
}

// Fills the registry for a test and empties it afterwards.
class InterfaceRegistryScope {
public:
	InterfaceRegistryScope() {
		ZVExtension::clear_interface_functions();
		ZVExtension::register_interface_functions();
	}
	~InterfaceRegistryScope() { ZVExtension::clear_interface_functions(); }
	InterfaceRegistryScope(const InterfaceRegistryScope &) = delete;
	InterfaceRegistryScope &operator=(const InterfaceRegistryScope &) = delete;
};

class ZVExtensionInterfaceServicesTest : public FileFixtureTest {
protected:
	InterfaceRegistryScope registry;
};

TEST_F(ZVExtensionInterfaceServicesTest, XmlParsersReadTheLibrarysBufferInPlace) {
	using Open = ZVExtensionInt (*)(void *, const uint8_t *, size_t);
	const Open open = fetch<Open>("xml_parser_open_buffer");
	Ref<XMLParser> parser = memnew(XMLParser);
	const std::string first = "<first/>";
	std::string second = "<second a=\"1\"/>";
	const struct {
		const char *name;
		const uint8_t *buffer;
		size_t size;
		ZVExtensionInt result;
		const char *error;
		// The element the parser reads afterwards.
		const char *element;
	} cases[] = {
			{"a buffer", reinterpret_cast<const uint8_t *>(first.data()), first.size(), OK, nullptr, "first"},
			{"an empty buffer keeps the earlier data", reinterpret_cast<const uint8_t *>(second.data()), 0,
			 ERR_INVALID_DATA, "Condition \"p_size == 0\" is true. Returning: ERR_INVALID_DATA", "first"},
			{"a null buffer keeps the earlier data", nullptr, 5, ERR_INVALID_DATA, "Parameter \"p_buffer\" is null.",
			 "first"},
			{"a second buffer replaces the first", reinterpret_cast<const uint8_t *>(second.data()), second.size(), OK,
			 nullptr, "second"},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(open(parser.ptr(), c.buffer, c.size), c.result) << c.name;
		// A refused buffer leaves the parser at the end of the earlier data: seek
		// back there, which reads its first node again.
		ASSERT_EQ(c.result == OK ? parser->read() : parser->seek(0), OK) << c.name;
		EXPECT_EQ(parser->get_node_name(), c.element) << c.name;
		EXPECT_EQ(capture.get_shown_errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>())
				<< c.name;
	}
	// Read in place: a change to the library's buffer shows.
	second[1] = 'S';
	ASSERT_EQ(parser->seek(0), OK);
	EXPECT_EQ(parser->get_node_name(), "Second");
}

TEST_F(ZVExtensionInterfaceServicesTest, FileBuffersMoveTheLibrarysBytes) {
	using Store = void (*)(void *, const uint8_t *, uint64_t);
	using Get = uint64_t (*)(const void *, uint8_t *, uint64_t);
	const uint8_t bytes[5] = {1, 2, 3, 250, 0};
	{
		Ref<FileAccess> file = FileAccess::open(host("data.bin"), FileAccess::WRITE);
		ASSERT_TRUE(file.is_valid());
		fetch<Store>("file_access_store_buffer")(file.ptr(), bytes, sizeof(bytes));
	}
	EXPECT_EQ(read_bytes("data.bin"), std::string(reinterpret_cast<const char *>(bytes), sizeof(bytes)));
	Ref<FileAccess> file = FileAccess::open(host("data.bin"), FileAccess::READ);
	ASSERT_TRUE(file.is_valid());
	uint8_t read[8] = {};
	EXPECT_EQ(fetch<Get>("file_access_get_buffer")(file.ptr(), read, 3), 3u);
	// Asking past the end gives what is left.
	EXPECT_EQ(fetch<Get>("file_access_get_buffer")(file.ptr(), read + 3, 5), 2u);
	EXPECT_EQ(memcmp(read, bytes, sizeof(bytes)), 0);
}

TEST_F(ZVExtensionInterfaceServicesTest, ImagePixelsAreSharedToReadAndCopiedToWrite) {
	using Ptr = const uint8_t *(*)(void *);
	using Ptrw = uint8_t *(*)(void *);
	const Ptr ptr = fetch<Ptr>("image_ptr");
	const Ptrw ptrw = fetch<Ptrw>("image_ptrw");
	Ref<Image> image = Image::create_empty(2, 2, false, Image::FORMAT_L8);
	Ref<Image> copy;
	copy.instantiate();
	copy->copy_internals_from(image);
	EXPECT_EQ(ptr(image.ptr()), ptr(copy.ptr()));
	uint8_t *own = ptrw(image.ptr());
	ASSERT_NE(own, nullptr);
	EXPECT_NE(own, ptr(copy.ptr()));
	EXPECT_EQ(ptr(image.ptr()), own);
	own[0] = 9;
	EXPECT_EQ(copy->get_data()[0], 0);

	Ref<Image> empty;
	empty.instantiate();
	EXPECT_EQ(ptr(empty.ptr()), nullptr);
	EXPECT_EQ(ptrw(empty.ptr()), nullptr);
}

TEST_F(ZVExtensionInterfaceServicesTest, EditorFunctionsExistAndDoNothing) {
	for (const char *name : {"editor_add_plugin", "editor_remove_plugin", "editor_help_load_xml_from_utf8_chars",
							 "editor_help_load_xml_from_utf8_chars_and_len"}) {
		ZVExtensionInterfaceFunctionPtr function = ZVExtension::get_interface_function(name);
		ASSERT_NE(function, nullptr) << name;
		ErrorCapture capture;
		function();
		EXPECT_TRUE(capture.get_errors().empty()) << name;
	}
}

// A library's tasks: each element and each single task bumps its own counter.
struct LibraryWork {
	std::vector<std::atomic<int>> element_runs;
	std::atomic<int> task_runs = 0;

	explicit LibraryWork(int p_elements) : element_runs(p_elements) {}
	static void run_element(void *p_work, uint32_t p_element) {
		static_cast<LibraryWork *>(p_work)->element_runs[p_element]++;
	}
	static void run_task(void *p_work) { static_cast<LibraryWork *>(p_work)->task_runs++; }
};

TEST(ZVExtensionInterfaceServicesConcurrency, WorkerPoolTasksRunOnThePool) {
	InterfaceRegistryScope registry;
	using AddGroup = int64_t (*)(void *, void (*)(void *, uint32_t), void *, int, int, ZVExtensionBool, const void *);
	using AddTask = int64_t (*)(void *, void (*)(void *), void *, ZVExtensionBool, const void *);
	const AddGroup add_group = fetch<AddGroup>("worker_thread_pool_add_native_group_task");
	const AddTask add_task = fetch<AddTask>("worker_thread_pool_add_native_task");
	WorkerThreadPool pool;
	pool.init(3);
	const String description = "library work";
	const struct {
		int elements;
		int tasks;
		bool high_priority;
	} cases[] = {{1, 1, true}, {100, 3, false}, {257, 8, true}};
	for (const auto &c : cases) {
		LibraryWork work(c.elements);
		const int64_t group =
				add_group(&pool, &LibraryWork::run_element, &work, c.elements, c.tasks, c.high_priority, &description);
		const int64_t first = add_task(&pool, &LibraryWork::run_task, &work, c.high_priority, &description);
		const int64_t second = add_task(&pool, &LibraryWork::run_task, &work, !c.high_priority, &description);
		pool.wait_for_group_task_completion(group);
		EXPECT_EQ(pool.wait_for_task_completion(first), OK) << c.elements;
		EXPECT_EQ(pool.wait_for_task_completion(second), OK) << c.elements;
		for (int i = 0; i < c.elements; i++) {
			EXPECT_EQ(work.element_runs[i], 1) << c.elements << " element " << i;
		}
		EXPECT_EQ(work.task_runs, 2) << c.elements;
	}
}

} // namespace test_zvextension_interface_services_local
