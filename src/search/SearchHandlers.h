#pragma once

namespace r208::search {

// The handlers a search dialog gives its shared controls: the tool bar's buttons, the context
// menus' items and the word box.
class SearchHandlers {
public:
    virtual void B_OKClick() = 0;
    virtual void B_CancelaClick() = 0;
    virtual void B_LocalizaClick() = 0;
    virtual void Localizar1Click() = 0;
    virtual void Word_SearchChange() = 0;

protected:
    SearchHandlers() = default;
    ~SearchHandlers() = default;
    SearchHandlers(const SearchHandlers&) = default;
    SearchHandlers& operator=(const SearchHandlers&) = default;
};

} // namespace r208::search
