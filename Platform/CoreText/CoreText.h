#pragma once
// Font descriptors of the platform text kit, over fontconfig: a descriptor is made from a family
// name and symbolic traits, matched against the installed fonts, and read back (file path, family,
// font name, style name, traits).
//
//   CTFontDescriptorAttributes wanted;
//   wanted.hasFamily = true;
//   wanted.family = "DejaVu Sans";
//   wanted.hasTraits = true;
//   wanted.symbolicTraits = kCTFontBoldTrait;
//   CTFontDescriptorRef request = CTFontDescriptorCreateWithAttributes(wanted);
//   CTFontDescriptorRef match = CTFontDescriptorCreateMatchingFontDescriptor(request);
//   char path[256];
//   if (match != nullptr && CTFontDescriptorGetFileSystemRepresentation(match, path, sizeof path)) ...
//   CFRelease(match);
//   CFRelease(request);
//
// A match is given only when one of the matched font's family names equals the requested family,
// ignoring case: an unknown family yields no descriptor rather than a substitute. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>

struct CTFontDescriptor;
typedef const CTFontDescriptor* CTFontDescriptorRef;

// Symbolic trait bits.
enum : uint32_t
{
    kCTFontItalicTrait = 1,
    kCTFontBoldTrait = 2,
};

// The string attributes a descriptor may carry.
enum CTFontStringAttribute
{
    kCTFontFamilyNameAttribute,
    kCTFontNameAttribute,
    kCTFontStyleNameAttribute,
};

// The attributes of a descriptor; a has* flag is false for an attribute it does not carry.
struct CTFontDescriptorAttributes
{
    bool hasFamily = false;
    std::string family;
    bool hasName = false;
    std::string name;
    bool hasStyleName = false;
    std::string styleName;
    bool hasURL = false;
    std::string path; // the font file
    bool hasTraits = false;
    uint32_t symbolicTraits = 0;
};

// Null when the attributes name no family.
CTFontDescriptorRef CTFontDescriptorCreateWithAttributes(const CTFontDescriptorAttributes& attributes);
// The installed font that best fits the descriptor's family (the only mandatory attribute) and
// traits; null when none has that family.
CTFontDescriptorRef CTFontDescriptorCreateMatchingFontDescriptor(CTFontDescriptorRef descriptor);
// False when the descriptor lacks the attribute.
bool CTFontDescriptorCopyStringAttribute(CTFontDescriptorRef descriptor, CTFontStringAttribute key, std::string& out);
bool CTFontDescriptorCopySymbolicTraits(CTFontDescriptorRef descriptor, uint32_t& out);
// The file path of the URL attribute, NUL-terminated, into buffer; false (buffer emptied) when the
// descriptor has no URL or the path and its terminator do not fit in size bytes.
bool CTFontDescriptorGetFileSystemRepresentation(CTFontDescriptorRef descriptor, char* buffer, size_t size);
// Null is ignored.
void CFRelease(CTFontDescriptorRef descriptor);

// What the matching descriptor asks of the installed fonts: fontconfig unless a test installs its
// own. Match fills the attributes of the best font for the family and traits, or returns false.
class CTFontMatcher
{
public:
    virtual ~CTFontMatcher() = default;
    virtual bool Match(const std::string& family, uint32_t symbolicTraits, CTFontDescriptorAttributes& match) = 0;
};

CTFontMatcher& GetFontconfigMatcher();
// Null restores the fontconfig matcher.
void SetCTFontMatcher(CTFontMatcher* matcher);
CTFontMatcher& GetCTFontMatcher();
