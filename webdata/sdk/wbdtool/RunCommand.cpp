// wbdtool run NAME KEY=VALUE...: runs a module of the module folder through the engine, as the
// load agent does, and prints every record it hands back and then its output list.
#include "platform/vxattr/AttrList.h"
#include "webdata/engine/DefinitionDump.h"
#include "webdata/engine/Kelp.h"
#include "webdata/sdk/wbdtool/Commands.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace wbdtool {
namespace {

int records = 0;

// The callback a module reaches through its input's "CALLBACK".
int PrintRecord(AttrList* record) {
    std::printf("record %d\n%s", records++, kelp::DescribeAttrList(record, "    ").c_str());
    return 0;
}

// KEY=VALUE sets a text; KEY=<a|b|c> a list, as in the definition file.
bool SetInput(AttrList* input, const char* argument) {
    const char* equals = std::strchr(argument, '=');
    if (!equals || equals == argument)
        return false;
    const std::string key(argument, equals);
    const std::string value(equals + 1);
    if (value.size() < 2 || value.front() != '<' || value.back() != '>') {
        input->Set(key.c_str(), value.c_str(), 0);
        return true;
    }
    Attr* list = input->AddList(key.c_str(), 0, 0);
    const std::string items = value.substr(1, value.size() - 2);
    int index = 0;
    for (std::size_t start = 0; !items.empty() && start <= items.size(); ++index) {
        const std::size_t bar = std::min(items.find('|', start), items.size());
        list->SetItem(items.substr(start, bar - start).c_str(), index);
        start = bar + 1;
    }
    return true;
}

using ListPointer = std::unique_ptr<AttrList, decltype(&destroyAttrs)>;

} // namespace

int RunModule(int argc, char** argv) {
    if (argc < 1) {
        std::fprintf(stderr, "usage: wbdtool run NAME [KEY=VALUE|KEY=<ITEM|ITEM>]...\n");
        return 2;
    }
    ListPointer input(createAttrs(), &destroyAttrs), output(createAttrs(), &destroyAttrs);
    if (!input || !output)
        return 1;
    char callback[32];
    std::snprintf(callback, sizeof callback, "%p", reinterpret_cast<void*>(&PrintRecord));
    input->Set("CALLBACK", callback, 0);
    for (int i = 1; i < argc; ++i) {
        if (!SetInput(input.get(), argv[i])) {
            std::fprintf(stderr, "wbdtool run: \"%s\" is not KEY=VALUE\n", argv[i]);
            return 2;
        }
    }
    const int result = wbdInt(argv[0], input.get(), output.get());
    std::printf("result %d\noutput\n%s", result, kelp::DescribeAttrList(output.get(), "    ").c_str());
    if (result == -5) {
        std::fprintf(stderr, "wbdtool run: cannot load %s from the module folder\n", argv[0]);
        return 1;
    }
    return 0;
}

} // namespace wbdtool
