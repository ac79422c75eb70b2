/*
 * Builds the board window's menu bar from one table of items, each tied to a key binding, so that
 * a click runs the same handler as the key. An item's index in that table, plus one, is its menu
 * id, and the same index finds its submenu, flags and caption as last set. menus_attach makes the
 * bar, menus_click turns an id back into a key, and menus_update compares the program's state with
 * what was last set and changes only what differs. menus_text checks the same items against the
 * key rows and needs no window.
 */
#include "app/menus.h"

#include <allegro5/allegro_native_dialog.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/engine_levels.h"
#include "app/engine_play.h"
#include "app/key_table.h"
#include "board/board.h"

namespace {

constexpr unsigned CTRL = ALLEGRO_KEYMOD_CTRL, SHIFT = ALLEGRO_KEYMOD_SHIFT;

// What a checked item shows: the state it is checked by, and the value of that state it stands for.
enum class Check { NONE, ENGINE_SIDE, ANALYSIS, TURNED, BAR, LEVEL, TIME };

// The keycode, unichar and modifiers must equal those of a board-mode binding exactly, for
// binding_of compares all three: "Hint" has keycode 0 with '?', while "More threads" needs both
// the pad's plus and '+'.
struct Item {
    const char* menu;     // the top-level menu, and after a "/" a submenu of it
    const char* caption;  // nullptr: a separator
    int keycode, unichar;
    unsigned modifiers;
    Check check = Check::NONE;
    // The index of the level or time the item stands for; the other checks do not read it.
    int value = 0;
};

// The times as T steps through them (engine_play.cpp), the levels as L does (engine_levels.h); a click sets
// the one before and steps.
constexpr const char* TIME_NAMES[] = {"5 s a move",  "1 s a move",  "15 s a move",  "60 s a move",
                                      "3 min + 2 s", "5 min + 3 s", "15 min + 10 s"};
// menus_click wraps by this count, so there must be as many names as T has times, in the same
// order.
constexpr int TIMES = int(sizeof TIME_NAMES / sizeof TIME_NAMES[0]);

// The order here is the order on screen: a top-level menu or submenu is created where its first
// item stands.
std::vector<Item> make_items() {
    std::vector<Item> items = {
        {"Game", "New game", ALLEGRO_KEY_N, 0, CTRL},
        {"Game", "New Chess960 game", ALLEGRO_KEY_DELETE, 0, CTRL},
        {"Game", "Open position or game...", ALLEGRO_KEY_O, 0, CTRL},
        {"Game", "Save position or game...", ALLEGRO_KEY_S, 0, CTRL},
        {"Game", nullptr, 0, 0, 0},
        {"Game", "Copy game (PGN)", ALLEGRO_KEY_C, 0, CTRL},
        {"Game", "Copy position (FEN)", ALLEGRO_KEY_C, 0, CTRL | SHIFT},
        {"Game", "Paste position or game", ALLEGRO_KEY_V, 0, CTRL},
        {"Game", nullptr, 0, 0, 0},
        {"Game", "Next game or record", ALLEGRO_KEY_N, 0, 0},
        {"Game", "Previous game or record", ALLEGRO_KEY_P, 0, 0},
        {"Game", "Archive of games", ALLEGRO_KEY_R, 0, 0},
        {"Game", "Edit position", ALLEGRO_KEY_X, 0, 0},
        {"Game", "Opening book...", ALLEGRO_KEY_B, 0, CTRL},
        {"Game", "Resign", ALLEGRO_KEY_R, 0, CTRL},
        {"Game", nullptr, 0, 0, 0},
        {"Game", "Quit", ALLEGRO_KEY_Q, 0, CTRL},
        {"Moves", "Take back", ALLEGRO_KEY_BACKSPACE, 0, 0},
        {"Moves", "Forward", ALLEGRO_KEY_TAB, 0, 0},
        {"Moves", "To the start", ALLEGRO_KEY_HOME, 0, 0},
        {"Moves", "To the end", ALLEGRO_KEY_END, 0, 0},
        {"Moves", nullptr, 0, 0, 0},
        {"Moves", "Engine move", ALLEGRO_KEY_SPACE, 0, 0},
        {"Moves", "Move now", ALLEGRO_KEY_M, 0, 0},
        {"Moves", "Hint", 0, '?', 0},
        {"Moves", nullptr, 0, 0, 0},
        {"Moves", "Comment on the shown move", ALLEGRO_KEY_K, 0, 0},
        {"Moves", "Promote the shown variation", ALLEGRO_KEY_U, 0, 0},
        {"Moves", "Delete the shown variation", ALLEGRO_KEY_DELETE, 0, SHIFT},
        {"Moves/Glyph of the shown move", "! good move", ALLEGRO_KEY_1, 0, CTRL},
        {"Moves/Glyph of the shown move", "? mistake", ALLEGRO_KEY_2, 0, CTRL},
        {"Moves/Glyph of the shown move", "!! brilliant move", ALLEGRO_KEY_3, 0, CTRL},
        {"Moves/Glyph of the shown move", "?? blunder", ALLEGRO_KEY_4, 0, CTRL},
        {"Moves/Glyph of the shown move", "!? interesting move", ALLEGRO_KEY_5, 0, CTRL},
        {"Moves/Glyph of the shown move", "?! dubious move", ALLEGRO_KEY_6, 0, CTRL},
        {"Moves/Glyph of the shown move", "None", ALLEGRO_KEY_0, 0, CTRL},
        {"Engine", "Engine plays the side to move", ALLEGRO_KEY_E, 0, 0, Check::ENGINE_SIDE},
        {"Engine", "Analysis", ALLEGRO_KEY_A, 0, 0, Check::ANALYSIS},
        {"Engine", "Analysis lines: 1, 2 or 3", ALLEGRO_KEY_V, 0, 0},
        {"Engine", "Analyse the game", ALLEGRO_KEY_G, 0, 0},
        {"Engine", nullptr, 0, 0, 0},
        {"Engine", "More threads", ALLEGRO_KEY_PAD_PLUS, '+', 0},
        {"Engine", "Fewer threads", ALLEGRO_KEY_PAD_MINUS, '-', 0},
        {"View", "Turned board", ALLEGRO_KEY_F, 0, 0, Check::TURNED},
        {"View", "Evaluation bar", ALLEGRO_KEY_E, 0, CTRL, Check::BAR},
        {"View", "Evaluation graph", ALLEGRO_KEY_G, 0, SHIFT},
        {"View", "Next piece set", ALLEGRO_KEY_FULLSTOP, 0, 0},
        {"View", "Previous piece set", ALLEGRO_KEY_COMMA, 0, 0},
        {"View", "Larger board", ALLEGRO_KEY_EQUALS, 0, CTRL},
        {"View", "Smaller board", ALLEGRO_KEY_MINUS, 0, CTRL},
        {"View", nullptr, 0, 0, 0},
        {"View", "Knights' table", ALLEGRO_KEY_F1, 0, 0},
        {"View", "Bishops' table", ALLEGRO_KEY_F2, 0, 0},
        {"View", "Rooks' table", ALLEGRO_KEY_F3, 0, 0},
        {"View", "Queens' table", ALLEGRO_KEY_F4, 0, 0},
        {"View", "King's table", ALLEGRO_KEY_F7, 0, 0},
        {"Help", "Keys", ALLEGRO_KEY_H, 0, 0},
        {"Help", "About Vela", ALLEGRO_KEY_F12, 0, 0},
    };
    // The levels and times after the engine's first items: each is L or T, from the one before it.
    std::vector<Item> engine;
    // The strongest level heads its submenu, above full strength, though L reaches it last.
    engine.push_back(
        {"Engine/Level", ENGINE_LEVELS[STRONGEST_LEVEL].item, ALLEGRO_KEY_L, 0, 0, Check::LEVEL, STRONGEST_LEVEL});
    // The value stays the index into ENGINE_LEVELS, whatever the item's place in the submenu.
    for (int i = 0; i < ENGINE_LEVEL_COUNT; ++i)
        if (i != STRONGEST_LEVEL)
            engine.push_back({"Engine/Level", ENGINE_LEVELS[i].item, ALLEGRO_KEY_L, 0, 0, Check::LEVEL, i});
    for (int i = 0; i < TIMES; ++i)
        engine.push_back({"Engine/Time", TIME_NAMES[i], ALLEGRO_KEY_T, 0, 0, Check::TIME, i});
    size_t at = 0;
    while (at < items.size() && std::string(items[at].menu) != "Engine") ++at;
    // The 2 steps over "Engine plays the side to move" and "Analysis", so the Level and Time
    // submenus come third and fourth in the Engine menu. At least two items must follow from the
    // first "Engine" one, or the position lies past the end.
    items.insert(items.begin() + long(at) + 2, engine.begin(), engine.end());
    return items;
}

// Built once, at the first call, and constant from then on: the menu ids and the vectors in shown
// rely on each item keeping its index.
const std::vector<Item>& items() {
    static const std::vector<Item> all = make_items();
    return all;
}

// Returns the first match, as a pointer into KEY_ROWS itself and not to a copy; row_has_item needs
// that to tell which row it came from.
const KeyBinding* binding_of(const Item& item) {
    for (int r = 0; r < KEY_ROW_COUNT; ++r) {
        if (KEY_ROWS[r].mode != KeyMode::BOARD) continue;
        for (const KeyBinding& b : KEY_ROWS[r].bindings) {
            // A row's bindings are filled from the front: the first one without a handler ends
            // them.
            if (!b.handler) break;
            if (b.keycode == item.keycode && b.unichar == item.unichar && b.modifiers == item.modifiers) return &b;
        }
    }
    return nullptr;
}

std::string key_name(const Item& item) {
    std::string name;
    if (item.modifiers & CTRL) name += "Ctrl+";
    if (item.modifiers & SHIFT) name += "Shift+";
    // The character goes before the keycode: the pad's plus shows as "+", where the switch below
    // has no name for it.
    if (item.unichar) return name + char(item.unichar);
    const int k = item.keycode;
    if (k >= ALLEGRO_KEY_A && k <= ALLEGRO_KEY_Z) return name + char('A' + (k - ALLEGRO_KEY_A));
    if (k >= ALLEGRO_KEY_0 && k <= ALLEGRO_KEY_9) return name + char('0' + (k - ALLEGRO_KEY_0));
    // F7 is 6 past F1, and the 1 added makes it "F7".
    if (k >= ALLEGRO_KEY_F1 && k <= ALLEGRO_KEY_F12) return name + "F" + std::to_string(k - ALLEGRO_KEY_F1 + 1);
    switch (k) {
        case ALLEGRO_KEY_BACKSPACE: return name + "Backspace";
        case ALLEGRO_KEY_TAB: return name + "Tab";
        case ALLEGRO_KEY_HOME: return name + "Home";
        case ALLEGRO_KEY_END: return name + "End";
        case ALLEGRO_KEY_DELETE: return name + "Delete";
        case ALLEGRO_KEY_SPACE: return name + "Space";
        case ALLEGRO_KEY_FULLSTOP: return name + ".";
        case ALLEGRO_KEY_COMMA: return name + ",";
        // The larger board's key is matched as the equals key but reads "Ctrl++".
        case ALLEGRO_KEY_EQUALS: return name + "+";
        case ALLEGRO_KEY_MINUS: return name + "-";
        // An item with a key not named above shows "?", so a new kind of key needs a case here.
        default: return name + "?";
    }
}

// The level and time items step from the value before theirs, which a level or time the player did not take
// through the menus may not be.
bool is_checked(const Item& item) {
    switch (item.check) {
        // A negative colour means that the engine plays neither side.
        case Check::ENGINE_SIDE: return app.play.engine_colour >= 0;
        case Check::ANALYSIS: return app.play.analysis_on;
        case Check::TURNED: return app.view.flipped;
        // The state says hidden and the item says shown, hence the negation.
        case Check::BAR: return !app.view.bar_hidden;
        case Check::LEVEL: return app.play.level == item.value;
        case Check::TIME: return app.play.time_setting == item.value;
        case Check::NONE: return false;
    }
    return false;
}

// The item must not be a separator, whose null caption cannot become a string; the callers skip
// those first.
std::string caption_of(const Item& item) {
    std::string caption = item.caption;
    if (item.check == Check::ENGINE_SIDE && app.play.engine_colour >= 0)
        caption = app.play.engine_colour == WHITE ? "Engine plays White" : "Engine plays Black";
    // GTK's menus show no accelerator column: the key stands after the text, as the H table writes it.
    return caption + "\t" + key_name(item);
}

// The three vectors run parallel to items(), separators included. A null bar means that no menu is
// attached, and menus_update then does nothing.
struct Shown {
    ALLEGRO_MENU* bar = nullptr;
    std::vector<ALLEGRO_MENU*> menus;  // of each item
    std::vector<int> flags;            // as last set
    std::vector<std::string> captions;
};
Shown shown;

// Finds the menu of a path or makes it, with its parent first: "Moves/Glyph of the shown move"
// looks up "Moves" and appends a submenu titled by the part after the slash. The list of those
// made keeps a second item of the same path from making a second menu. shown.bar must exist before
// the call.
ALLEGRO_MENU* menu_named(const std::string& path, std::vector<std::pair<std::string, ALLEGRO_MENU*>>& made) {
    for (auto& m : made)
        if (m.first == path) return m.second;
    ALLEGRO_MENU* menu = al_create_menu();
    const size_t slash = path.find('/');
    ALLEGRO_MENU* parent = slash == std::string::npos ? shown.bar : menu_named(path.substr(0, slash), made);
    const std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    al_append_menu_item(parent, title.c_str(), 0, 0, nullptr, menu);
    made.push_back({path, menu});
    return menu;
}

// Gives the whole set of flags, the checkbox one included, so that the result can be compared with
// the flags last set.
int flags_of(const Item& item) {
    if (item.check == Check::NONE) return 0;
    return ALLEGRO_MENU_ITEM_CHECKBOX | (is_checked(item) ? ALLEGRO_MENU_ITEM_CHECKED : 0);
}

}  // namespace

bool menus_attach(ALLEGRO_DISPLAY* display) {
    shown.bar = al_create_menu();
    if (!shown.bar) return false;
    std::vector<std::pair<std::string, ALLEGRO_MENU*>> made;
    const std::vector<Item>& all = items();
    shown.menus.assign(all.size(), nullptr);
    shown.flags.assign(all.size(), 0);
    shown.captions.assign(all.size(), "");
    for (size_t i = 0; i < all.size(); ++i) {
        const Item& item = all[i];
        ALLEGRO_MENU* menu = menu_named(item.menu, made);
        shown.menus[i] = menu;
        // A separator has no id of its own but still uses up an index, so the ids of the items
        // after it skip one.
        if (!item.caption) {
            al_append_menu_item(menu, nullptr, 0, 0, nullptr, nullptr);
            continue;
        }
        // An item whose keys the table lacks is left out (the --menus check names it).
        if (!binding_of(item)) continue;
        shown.flags[i] = flags_of(item);
        shown.captions[i] = caption_of(item);
        // Ids start at 1, because Allegro sends no click event for an item with id 0.
        al_append_menu_item(menu, shown.captions[i].c_str(), uint16_t(i + 1), shown.flags[i], nullptr, nullptr);
    }
    if (!al_set_display_menu(display, shown.bar)) {
        al_destroy_menu(shown.bar);
        // Clears the bar's pointer along with the submenus', which were destroyed with it, so that
        // later updates do not reach them.
        shown = Shown{};
        return false;
    }
    return true;
}

bool menus_click(int id) {
    const std::vector<Item>& all = items();
    // Checked before the id is used as an index; id 1 is the first item.
    if (id < 1 || size_t(id) > all.size()) return false;
    const Item& item = all[size_t(id) - 1];
    bool redraw = false;
    if (item.check == Check::LEVEL || item.check == Check::TIME) {
        // L and T step to the next: from the one before the item's, they reach it.
        int& value = item.check == Check::LEVEL ? app.play.level : app.play.time_setting;
        const int count = item.check == Check::LEVEL ? ENGINE_LEVEL_COUNT : TIMES;
        // A click on the level or time already set runs no key; only its mark is set again below.
        if (value != item.value) {
            // For "60 s a move", item 3 of 7, this gives (3 + 7 - 1) % 7 = 2, and T steps on to 3.
            // Adding the count keeps item 0 from going negative: it gives 6, from which T wraps to
            // 0.
            value = (item.value + count - 1) % count;
            redraw = run_board_key(item.keycode, item.unichar, item.modifiers);
        }
    } else {
        redraw = run_board_key(item.keycode, item.unichar, item.modifiers);
    }
    // The system toggles a checkbox by itself: the state decides.
    shown.flags[size_t(id) - 1] = -1;
    // No flags_of result is -1, so the clicked item's mark is written again even when the state
    // did not change.
    menus_update();
    return redraw;
}

// The event loop calls this after every event but timer ticks, and on every 40th tick, so changes
// made by keys or by the engine reach the menus too. Comparing first keeps these frequent calls
// from touching the toolkit when nothing changed.
void menus_update() {
    if (!shown.bar) return;
    const std::vector<Item>& all = items();
    for (size_t i = 0; i < all.size(); ++i) {
        const Item& item = all[i];
        if (!item.caption || item.check == Check::NONE) continue;
        const int flags = flags_of(item);
        if (flags != shown.flags[i]) {
            al_set_menu_item_flags(shown.bar, int(i + 1), flags);
            shown.flags[i] = flags;
        }
        // Of the checked items only this one has a caption that follows the state: it names the
        // colour the engine plays.
        if (item.check == Check::ENGINE_SIDE) {
            const std::string caption = caption_of(item);
            if (caption != shown.captions[i]) {
                al_set_menu_item_caption(shown.bar, int(i + 1), caption.c_str());
                shown.captions[i] = caption;
            }
        }
    }
}

namespace {

// Rows of the board's keys no menu item stands for: the cursor keys and the promotion pieces act on the board
// itself, and Open, Save and Quit name their CTRL+O, CTRL+S and CTRL+Q aliases.
constexpr const char* ROWS_WITHOUT_ITEMS[] = {"arrows ENTER", "Q R B N", "F5 / F6", "ESC"};

// The exempt rows are compared by their exact keys text, so a change of that text in the key table
// needs the same change above.
bool row_has_item(const KeyRow& row) {
    for (const char* keys : ROWS_WITHOUT_ITEMS)
        if (std::string(keys) == row.keys) return true;
    for (const Item& item : items()) {
        const KeyBinding* b = item.caption ? binding_of(item) : nullptr;
        // The binding found belongs to this row if its address lies within the row's own array.
        // One item for any of the bindings is enough.
        if (b && b >= row.bindings && b < row.bindings + KEY_ROW_BINDINGS) return true;
    }
    return false;
}

}  // namespace

// Checks both ways: an item without a binding and a board row without an item each give a line
// with "missing: ", which main looks for to return status 1. It writes the table's captions and
// not caption_of's, so the text does not depend on the program's state.
std::string menus_text() {
    std::string out;
    for (const Item& item : items()) {
        if (!item.caption) continue;
        const std::string line = std::string(item.menu) + " > " + item.caption + "  " + key_name(item);
        out += (binding_of(item) ? "" : "missing: ") + line + "\n";
    }
    // Every command of the board's keys can be found in the menus.
    for (int r = 0; r < KEY_ROW_COUNT; ++r) {
        const KeyRow& row = KEY_ROWS[r];
        // Rows of other modes, and rows with no handler at all, need no menu item.
        if (row.mode == KeyMode::BOARD && row.bindings[0].handler && !row_has_item(row))
            out += std::string("missing: a menu item for ") + row.keys + "\n";
    }
    return out;
}
