#pragma once

#include "platform/report/DrawCommand.h"

#include <vector>

namespace r208::report {

// A generated page: its number (counting from 1) and its display list.
class Page {
public:
    explicit Page(int number = 0)
        : number_(number) {}

    int number() const noexcept { return number_; }
    const std::vector<DrawCommand>& commands() const noexcept { return commands_; }
    void add(DrawCommand command) { commands_.push_back(std::move(command)); }
    void reserve(std::size_t count) { commands_.reserve(count); }

    // Joins rules (filled strips) that continue one another vertically into one strip
    // each, so a ruled table costs one strip per column instead of one per row. Only
    // strips of the same colour and horizontal extent that touch end to end are joined.
    void joinRules();

    // Every text run, in drawing order (used by tests and the archive reader's checks).
    std::vector<const DrawCommand*> texts() const;

private:
    int number_;
    std::vector<DrawCommand> commands_;
};

} // namespace r208::report
