/*
 * Loads sprite sheets from property lists and hands out their frames by name. The file overloads
 * go through readSheet, which resolves the path and stops early for a known sheet; they then
 * settle on a texture and let addSpriteFramesWithDictionary check and register the frames. Two
 * maps carry the state: frames_ from name to frame, and framesBySheet_ from sheet key to the names
 * it added. A sheet counts as loaded when it has an entry in the second map.
 */
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/base/ProcessState.h"

#include "engine/base/BraceNotation.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Keeps the final slash so a file name can be appended: "ui/icons.plist" gives "ui/", and a path
// with no slash gives "".
std::string directoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutExtension(const std::string& path)
{
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory, so "v1.2/sheet" comes back whole.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// Callers treat Cached as success without reading anything; the sheet argument is meant for use
// only after Read.
enum class SheetFile { Failed, Cached, Read };

// Finds the sheet's file and, unless the cache already holds that sheet, reads its property list. Failed
// (logged) when the file is missing or is not a property list.
template <class Loaded>
SheetFile readSheet(const std::string& plist, const Loaded& loaded, std::string& full, ValueDict& sheet)
{
    full = FileUtils::getInstance()->fullPathForFilename(plist);
    if (full.empty()) {
        log("Failed to load sprite sheet '%s': file not found.", plist.c_str());
        return SheetFile::Failed;
    }
    // Compared by full path, so two spellings that resolve to the same file are one sheet.
    if (loaded.count(full)) return SheetFile::Cached;
    if (!PropertyList::readFile(full, sheet)) {
        log("Failed to load sprite sheet '%s': not a property list.", plist.c_str());
        return SheetFile::Failed;
    }
    return SheetFile::Read;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    static SpriteFrameCache instance;
    return &instance;
}

std::string SpriteFrameCache::sheetKey(const std::string& plist) const
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    // The fallback lets a sheet added from a dictionary under a name that is no file be found and
    // removed by that name.
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const
{
    return framesBySheet_.count(sheetKey(plist)) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile)
{
    std::string full;
    ValueDict sheet;
    SheetFile found = readSheet(plist, framesBySheet_, full, sheet);
    if (found != SheetFile::Read) return found == SheetFile::Cached;
    std::string picture = textureFile;
    if (picture.empty()) {
        const Value* metadata = sheet.find("metadata");
        const Value* name = metadata ? metadata->asDict().find("textureFileName") : nullptr;
        // For a sheet at "ui/icons.plist", the name "big.png" gives "ui/big.png"; a missing, empty
        // or non-string name gives "ui/icons.png".
        picture = name && name->isString() && !name->asString().empty()
                      ? directoryOf(full) + name->asString()
                      : withoutExtension(full) + ".png";
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(picture);
    if (!texture) {
        log("Failed to load sprite sheet '%s': its picture '%s' did not load.", plist.c_str(), picture.c_str());
        return false;
    }
    // A sheet that yields no usable frame is reported as a failure and is not recorded, so a later
    // call reads it again.
    return addSpriteFramesWithDictionary(sheet, texture, full) > 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    // Checked before the sheet is looked up, so a null texture fails even for a sheet already
    // loaded.
    if (!texture) {
        log("Failed to load sprite sheet '%s': no texture.", plist.c_str());
        return false;
    }
    std::string full;
    ValueDict sheet;
    SheetFile found = readSheet(plist, framesBySheet_, full, sheet);
    if (found != SheetFile::Read) return found == SheetFile::Cached;
    return addSpriteFramesWithDictionary(sheet, texture, full) > 0;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const ValueDict& sheet, Texture2D* texture,
                                                    const std::string& sheetName)
{
    const Value* frames = sheet.find("frames");
    if (!texture || !frames || !frames->isDict()) {
        log("Failed to load sprite sheet '%s': no frames.", sheetName.c_str());
        return 0;
    }
    const float texW = float(texture->getPixelsWide());
    const float texH = float(texture->getPixelsHigh());
    std::vector<std::string> names;
    int added = 0;
    for (const auto& entry : frames->asDict()) {
        const std::string& name = entry.first;
        const ValueDict& info = entry.second.asDict();
        const Value* frameText = info.find("frame");
        // A missing "frame" entry gives an empty rectangle, which the size test below rejects.
        Rect rect = frameText ? rectFromString(frameText->asString()) : Rect();
        const Value* rotatedValue = info.find("rotated");
        bool rotated = rotatedValue && rotatedValue->asBool();
        // A rotated frame occupies its size turned in the picture.
        float storedW = rotated ? rect.size.height : rect.size.width;
        // Example: {{200,10},{32,64}} stored rotated covers 64x32 and reaches x = 264, so a
        // 256-wide picture rejects it; unrotated it would end at 232 and pass the width test.
        float storedH = rotated ? rect.size.width : rect.size.height;
        if (rect.size.width <= 0.f || rect.size.height <= 0.f || rect.origin.x < 0.f || rect.origin.y < 0.f ||
            rect.origin.x + storedW > texW || rect.origin.y + storedH > texH) {
            log("Failed to load sprite frame '%s' of '%s': bad rectangle.", name.c_str(), sheetName.c_str());
            continue;
        }
        const Value* offsetText = info.find("offset");
        const Value* sourceText = info.find("sourceSize");
        Vec2 offset = offsetText ? pointFromString(offsetText->asString()) : Vec2();
        Size source = sourceText ? sizeFromString(sourceText->asString()) : rect.size;
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, source);
        if (!frame) continue;
        addSpriteFrame(frame, name);
        names.push_back(name);
        ++added;
    }
    // Without a sheet name the frames are still added, but can only be removed by name or all
    // together. Names are appended, so adding to the same sheet again extends its list.
    if (!sheetName.empty() && added > 0) {
        std::vector<std::string>& known = framesBySheet_[sheetName];
        known.insert(known.end(), names.begin(), names.end());
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame) return;
    frame->setName(name);
    // A name already in use now points to the new frame. The cache drops its hold on the old one,
    // but sprites showing it keep theirs.
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto found = frames_.find(name);
    if (found == frames_.end()) {
        log("Failed to find sprite frame '%s'.", name.c_str());
        return nullptr;
    }
    // The cache owns the frame; a caller that keeps the pointer past a removal needs its own
    // reference.
    return found->second.get();
}

void SpriteFrameCache::removeSpriteFrames()
{
    frames_.clear();
    // Cleared together with the frames, otherwise the sheets would still count as loaded and could
    // not be read in again.
    framesBySheet_.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto found = framesBySheet_.find(sheetKey(plist));
    if (found == framesBySheet_.end()) return;
    for (const std::string& name : found->second) {
        frames_.erase(name);
    }
    // Erased last, because the loop above walks the name list stored in this entry.
    framesBySheet_.erase(found);
}

// The sheet's name list is left alone, so the sheet still counts as loaded; erasing the absent
// name later does nothing.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

// The callback captures nothing and fetches the cache when it runs, so registering it does not
// create the cache.
const ProcessState::Part kSpriteFrames("sprite frames", ProcessState::Caches, ProcessState::Process,
    [] { SpriteFrameCache::getInstance()->removeSpriteFrames(); });

}  // namespace engine
