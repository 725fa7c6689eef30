#pragma once

#include "KTUI/TableView.h"
#include "app/screens/base/ManagedViewController.h"

/// One row of an icon menu.
struct CategoryObject {
    std::string name;
    KTUI::Image icon;
    int tag = 0;
};

/// The base of every icon menu. A menu adds its rows in viewDidLoad(), after the base's, and acts on a row's tag in
/// didSelectCategory(). The touched row stays selected.
class CategoryViewController : public ManagedViewController {
public:
    // What listItemToSelect() can be, besides the index of a row.
    static constexpr int kKeepSelection = -1;
    static constexpr int kSelectByTag = -2;
    static constexpr int kClearSelection = -3;

    /// The usual menu, which scrolls back to its top when the user's data is reset.
    CategoryViewController();
    /// A menu with a layout of its own, which has the outlet "tableView". It first appears with row 0 selected.
    explicit CategoryViewController(const std::string& layoutName);

    /// `icon` is a name for KTUI::Image::named(), of up to 36 points. Rows are light: "icon:NAME" is drawn in the
    /// accent colour, a picture as it is. None of the three reloads the table.
    void addCategory(const std::string& name, const std::string& icon, int tag);
    void addCategory(const std::string& name, int tag);
    void clearCategories() { m_categories.clear(); }

    /// An override plays the button sound first.
    virtual void didSelectCategory(int /*tag*/) {}
    /// Marks the first row with that tag, if there is one, without calling didSelectCategory().
    void selectRowWithTag(int tag);

    /// What the next appearance selects; it is used once.
    int listItemToSelect() const { return m_listItemToSelect; }
    void setListItemToSelect(int item) { m_listItemToSelect = item; }
    int tagToSelect() const { return m_tagToSelect; }
    void setTagToSelect(int tag);

    void viewDidAppear(bool animated) override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;
    virtual std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    /// Makes the list a stop of Tab, for the arrows and Return, and has it mark again the row that the keys chose
    /// once the screen that row opened has gone back to this one. Call in viewDidLoad().
    void workRowsByKeys();

    KTUI::Outlet<KTUI::TableView> m_tableView{this, "tableView"};
    std::vector<CategoryObject> m_categories;

private:
    int m_listItemToSelect = 0;
    int m_tagToSelect = 0;
    bool m_rowsWorkByKeys = false;
    bool m_keysChoseRow = false;
};
