#pragma once

namespace r208::report {

class DataPipeline;
class Document;
class TextMeasurer;

// What an element may read while it lays itself out for one printing of its band.
struct LayoutContext {
    Document& document;
    const TextMeasurer& measurer;
    const DataPipeline& pipeline;
    int row = -1;       // the pipeline row the band prints, -1 for none
    int pageNumber = 0; // counting from 1
};

} // namespace r208::report
