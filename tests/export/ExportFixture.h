#pragma once
// A tree and its notes in memory for the exporter tests: notes are served from a map, so a test
// says exactly which are missing or sealed.

#include "export/ExportNotes.h"
#include "records/NoteRecord.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <map>
#include <string>
#include <vector>

namespace norvo::test {

class MapNotes : public NoteSource
{
public:
    const NoteRecord* readNote(long number) override
    {
        reads.push_back(number);
        auto it = notes.find(number);
        if (it == notes.end())
            return nullptr;
        if (it->second.isSealed()) {
            ++locked;
            return nullptr;
        }
        return &it->second;
    }
    int lockedSkipped() const override { return locked; }

    NoteRecord& add(long number, const std::vector<NoteSection>& sections, std::int16_t icon = 0)
    {
        NoteRecord& r = notes[number];
        r.number = static_cast<std::int32_t>(number);
        r.icon = icon;
        r.sectionCount = static_cast<std::int16_t>(sections.size());
        for (int i = 1; i <= static_cast<int>(sections.size()); ++i) {
            r.setSectionKind(i, sections[i - 1].kind);
            r.setSectionLabel(i, sections[i - 1].label);
            r.setSectionText(i, sections[i - 1].text);
        }
        return r;
    }

    std::map<long, NoteRecord> notes;
    std::vector<long> reads;
    int locked = 0;
};

// Items given as {level, text, record number, folder}; every top-level item is selected.
struct Item
{
    int level;
    std::string text;
    long number;
    bool folder = false;
};

inline void buildTree(TreeList& tree, const std::vector<Item>& items)
{
    for (const Item& item : items) {
        int index = tree.insertItem(tree.count(), item.text, item.level);
        std::string data = std::to_string(item.number);
        if (item.folder)
            data = PutField2(PutField2(data, 2, "X"), 3, "-102");
        else if (item.number == 0)
            data = PutField2(data, 2, "Z2");
        tree.setData(index, data);
        tree.setExpanded(index, true);
        if (item.level == 0)
            tree.setSelected(index, true);
    }
}

} // namespace norvo::test
