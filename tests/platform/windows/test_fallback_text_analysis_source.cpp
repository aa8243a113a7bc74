#include "platform/windows/fallback_text_analysis_source.h"

#include "core/os/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace test_fallback_text_analysis_source_local {

// A text and what the source answers at a position: the text handed out from
// where, and how many units (-1: no text).
struct TextCase {
	UINT32 position;
	int at_offset;
	UINT32 at_length;
	int before_offset;
	UINT32 before_length;
};

std::u16string read_text(const WCHAR *p_text, UINT32 p_length) {
	return p_text ? std::u16string(reinterpret_cast<const char16_t *>(p_text), p_length) : std::u16string(u"<none>");
}

TEST(FallbackTextAnalysisSourceTest, HandsOutTextFromAndBeforeAPosition) {
	const Char16String text(u"abc\U0001F600");
	const Char16String locale(u"en-us");
	FallbackTextAnalysisSource *source = memnew(FallbackTextAnalysisSource(text, locale, false, nullptr));
	const TextCase cases[] = {
			{0, 0, 5, -1, 0}, {1, 1, 4, 0, 1}, {3, 3, 2, 0, 3}, {4, 4, 1, 0, 4}, {5, -1, 0, -1, 0}, {99, -1, 0, -1, 0},
	};
	const std::u16string whole(u"abc\U0001F600");
	for (const TextCase &c : cases) {
		SCOPED_TRACE(c.position);
		const WCHAR *at = nullptr;
		UINT32 at_length = 7;
		EXPECT_EQ(source->GetTextAtPosition(c.position, &at, &at_length), S_OK);
		EXPECT_EQ(read_text(at, at_length), c.at_offset < 0 ? u"<none>" : whole.substr(size_t(c.at_offset)));
		EXPECT_EQ(at_length, c.at_length);
		const WCHAR *before = nullptr;
		UINT32 before_length = 7;
		EXPECT_EQ(source->GetTextBeforePosition(c.position, &before, &before_length), S_OK);
		EXPECT_EQ(read_text(before, before_length), c.before_offset < 0 ? u"<none>" : whole.substr(0, c.before_length));
		EXPECT_EQ(before_length, c.before_length);
	}
	EXPECT_EQ(source->Release(), 0u);
}

TEST(FallbackTextAnalysisSourceTest, EmptyTextHasNothingAnywhere) {
	FallbackTextAnalysisSource *source =
			memnew(FallbackTextAnalysisSource(Char16String(), Char16String(), true, nullptr));
	const WCHAR *text = reinterpret_cast<const WCHAR *>(u"x");
	UINT32 length = 3;
	source->GetTextAtPosition(0, &text, &length);
	EXPECT_EQ(text, nullptr);
	EXPECT_EQ(length, 0u);
	const WCHAR *locale = nullptr;
	source->GetLocaleName(0, &length, &locale);
	ASSERT_NE(locale, nullptr);
	EXPECT_EQ(locale[0], 0);
	EXPECT_EQ(source->GetParagraphReadingDirection(), DWRITE_READING_DIRECTION_RIGHT_TO_LEFT);
	source->Release();
}

// A number substitution that counts the references it is given.
class CountedSubstitution : public IDWriteNumberSubstitution {
public:
	int refs = 1;
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **ppvObject) override {
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs); }
	ULONG STDMETHODCALLTYPE Release() override { return ULONG(--refs); }
};

TEST(FallbackTextAnalysisSourceTest, LocaleDirectionAndNumberSubstitutionCoverTheRestOfTheText) {
	CountedSubstitution substitution;
	FallbackTextAnalysisSource *source =
			memnew(FallbackTextAnalysisSource(Char16String(u"hello"), Char16String(u"ar-eg"), true, &substitution));
	UINT32 length = 0;
	const WCHAR *locale = nullptr;
	EXPECT_EQ(source->GetLocaleName(2, &length, &locale), S_OK);
	EXPECT_EQ(read_text(locale, 5), u"ar-eg");
	EXPECT_EQ(length, 3u);
	IDWriteNumberSubstitution *handed = nullptr;
	EXPECT_EQ(source->GetNumberSubstitution(0, &length, &handed), S_OK);
	EXPECT_EQ(handed, &substitution);
	EXPECT_EQ(length, 5u);
	EXPECT_EQ(substitution.refs, 1);
	EXPECT_EQ(source->GetParagraphReadingDirection(), DWRITE_READING_DIRECTION_RIGHT_TO_LEFT);
	source->Release();
	EXPECT_EQ(substitution.refs, 1);
}

TEST(FallbackTextAnalysisSourceTest, AnswersOnlyItsOwnInterfacesAndLivesWhileReferenced) {
	FallbackTextAnalysisSource *source =
			memnew(FallbackTextAnalysisSource(Char16String(u"x"), Char16String(u"en"), false, nullptr));
	EXPECT_EQ(source->GetParagraphReadingDirection(), DWRITE_READING_DIRECTION_LEFT_TO_RIGHT);
	void *as_source = nullptr;
	EXPECT_EQ(source->QueryInterface(IID_IDWriteTextAnalysisSource, &as_source), S_OK);
	EXPECT_EQ(as_source, static_cast<IDWriteTextAnalysisSource *>(source));
	void *as_unknown = nullptr;
	EXPECT_EQ(source->QueryInterface(IID_IUnknown, &as_unknown), S_OK);
	void *other = source;
	EXPECT_EQ(source->QueryInterface(IID_IDWriteFactory, &other), E_NOINTERFACE);
	EXPECT_EQ(other, nullptr);
	EXPECT_EQ(source->Release(), 2u);
	EXPECT_EQ(source->Release(), 1u);
	EXPECT_EQ(source->Release(), 0u);
}

} // namespace test_fallback_text_analysis_source_local
