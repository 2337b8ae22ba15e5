// The achievement table, the crediting pass, the six pages and the achievements button.
#include "progress/achievements.h"

#include <algorithm>
#include <string>

#include "game/buttons.h"
#include "game/slots.h"
#include "progress/progress_module.h"
#include "runtime/format.h"
#include "runtime/world.h"
#include "services/config.h"

namespace cubi {

// Row order matters: ach_page_sections() picks rows by position, so a row inserted in the middle
// changes what the later numbers mean. Within a row the thresholds must rise, since
// credit_achievements() takes them strictly in turn and an unreached one holds back those after
// it. The texts run parallel to the thresholds: controller_draw() walks the lines and reads
// thresholds[k] for each, so a line without a threshold would read past the end. The rows hold 12,
// 6, 3, 10, 4, 3, 3, 3, 3 and 7 thresholds, 54 together.
const std::vector<AchCategory>& ach_categories() {
  // clang-format off
  static const std::vector<AchCategory> table = {
      {&Record::blocksdestroyed, &Record::blocksdestroyedcompnum, {75, 250, 500, 750, 1200, 2500, 3500, 5000, 10000, 20000, 100000, 1000000}, "Total Blocks Destroyed", true,
       {
           {"75 Blocks Destroyed               Completed",
            "75 Blocks Destroyed               Not Completed"},
           {"250 Blocks Destroyed             Completed",
            "250 Blocks Destroyed             Not Completed"},
           {"500 Blocks Destroyed             Completed",
            "500 Blocks Destroyed             Not Completed"},
           {"750 Blocks Destroyed             Completed",
            "750 Blocks Destroyed             Not Completed"},
           {"1200 Blocks Destroyed           Completed",
            "1200 Blocks Destroyed           Not Completed"},
           {"2500 Blocks Destroyed           Completed",
            "2500 Blocks Destroyed           Not Completed"},
           {"3500 Blocks Destroyed           Completed",
            "3500 Blocks Destroyed           Not Completed"},
           {"5000 Blocks Destroyed           Completed",
            "5000 Blocks Destroyed           Not Completed"},
           {"10000 Blocks Destroyed         Completed",
            "10000 Blocks Destroyed         Not Completed"},
           {"20000 Blocks Destroyed         Completed",
            "20000 Blocks Destroyed         Not Completed"},
           {"100000 Blocks Destroyed       Completed",
            "100000 Blocks Destroyed       Not Completed"},
           {"1000000 Blocks Destroyed     Completed",
            "1000000 Blocks Destroyed     Not Completed"},
       }},
      {&Record::totallevelscomplete, &Record::totallevelscompletecomnum, {5, 10, 25, 50, 100, 250}, "Total Levels Completed", true,
       {
           {"5 Levels Won                     Completed",
            "5 Levels Won                   Not Completed"},
           {"10 Levels Won                   Completed",
            "10 Levels Won                 Not Completed"},
           {"25 Levels Won                   Completed",
            "25 Levels Won                 Not Completed"},
           {"50 Levels Won                   Completed",
            "50 Levels Won                 Not Completed"},
           {"100 Levels Won                 Completed",
            "100 Levels Won               Not Completed"},
           {"250 Levels Won                 Completed",
            "250 Levels Won               Not Completed"},
       }},
      {&Record::levelsinROWcomplete, &Record::levelsinROWcompletecomnum, {5, 15, 25}, "Total Levels in a Row Completed", false,
       {
           {"5 Levels in a Row                  Completed",
            "5 Levels in a Row                 Not Completed"},
           {"15 Levels in a Row                Completed",
            "15 Levels in a Row               Not Completed"},
           {"25 Levels in a Row                Completed",
            "25 Levels in a Row               Not Completed"},
       }},
      {&Record::cuslevelscomplete, &Record::cuslevelscompletecomnum, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "Custom Levels Completed", true,
       {
           {"Custom Level 1                   Completed",
            "Custom Level 1                   Not Completed"},
           {"Custom Level 2                   Completed",
            "Custom Level 2                   Not Completed"},
           {"Custom Level 3                   Completed",
            "Custom Level 3                   Not Completed"},
           {"Custom Level 4                   Completed",
            "Custom Level 4                   Not Completed"},
           {"Custom Level 5                   Completed",
            "Custom Level 5                   Not Completed"},
           {"Custom Level 6                   Completed",
            "Custom Level 6                   Not Completed"},
           {"Custom Level 7                   Completed",
            "Custom Level 7                   Not Completed"},
           {"Custom Level 8                   Completed",
            "Custom Level 8                   Not Completed"},
           {"Custom Level 9                   Completed",
            "Custom Level 9                   Not Completed"},
           {"Custom Level 10                 Completed",
            "Custom Level 10                 Not Completed"},
       }},
      {&Record::gain5extralifes, &Record::gain5extralifescomnum, {5, 10, 15, 25}, "Gain Extra Lifes", true,
       {
           {"Gain 5 Lifes                     Completed",
            "Gain 5 Lifes                     Not Completed"},
           {"Gain 10 Lifes                   Completed",
            "Gain 10 Lifes                   Not Completed"},
           {"Gain 15 Lifes                   Completed",
            "Gain 15 Lifes                   Not Completed"},
           {"Gain 25 Lifes                   Completed",
            "Gain 25 Lifes                   Not Completed"},
       }},
      {&Record::beat10inssanelevels, &Record::beat10inssanelevelscomnum, {10, 25, 50}, "Insane Levels Beat", true,
       {
           {"10 Insane levels                   Completed",
            "10 Insane levels                   Not Completed"},
           {"25 Insane levels                   Completed",
            "25 Insane levels                   Not Completed"},
           {"50 Insane levels                   Completed",
            "50 Insane levels                   Not Completed"},
       }},
      {&Record::beat5dumperlevels, &Record::beat5dumperlevelcomnum, {10, 25, 50}, "Block dump Levels Beat", true,
       {
           {"10 Block dump Levels                   Completed",
            "10 Block dump Levels            Not Completed"},
           {"25 Block dump Levels                   Completed",
            "25 Block dump Levels            Not Completed"},
           {"50 Block dump Levels                   Completed",
            "50 Block dump Levels            Not Completed"},
       }},
      {&Record::beat5BTClevels, &Record::beat5BTClevelscomnum, {10, 25, 50}, "Beat the Clock Levels Beat", true,
       {
           {"10 BTC Levels                   Completed",
            "10 BTC Levels            Not Completed"},
           {"25 BTC Levels                   Completed",
            "25 BTC Levels            Not Completed"},
           {"50 BTC Levels                   Completed",
            "50 BTC Levels            Not Completed"},
       }},
      {&Record::beat5BTSlevels, &Record::beat5BTSlevelscomnum, {10, 25, 50}, "Beat the Score Levels Beat", true,
       {
           {"10 BTS Levels                   Completed",
            "10 BTS Levels            Not Completed"},
           {"25 BTS Levels                   Completed",
            "25 BTS Levels            Not Completed"},
           {"50 BTS Levels                   Completed",
            "50 BTS Levels            Not Completed"},
       }},
      {&Record::overallscore, &Record::overallscorecomnum, {10000, 50000, 100000, 500000, 1000000, 5000000, 10000000}, "Over All Score", true,
       {
           {"10000 Over All Score            Completed",
            "10000 Over All Score            Not Completed"},
           {"50000 Over All Score            Completed",
            "50000 Over All Score            Not Completed"},
           {"100000 Over All Score          Completed",
            "100000 Over All Score          Not Completed"},
           {"500000 Over All Score          Completed",
            "500000 Over All Score          Not Completed"},
           {"1000000 Over All Score        Completed",
            "1000000 Over All Score        Not Completed"},
           {"5000000 Over All Score        Completed",
            "5000000 Over All Score        Not Completed"},
           {"10000000 Over All Score      Completed",
            "10000000 Over All Score      Not Completed"},
       }},
  };
  // clang-format on
  return table;
}

// Turns a page number, counted from 1, into positions in ach_categories(), counted from 0: page 2
// gives {1, 2}, the levels completed and the levels in a row. A number outside 1 to 6, such as the
// 0 that page_of() gives elsewhere, yields an empty list, so a caller can loop over the result
// without a test. Both results are static, so the reference stays valid.
const std::vector<int>& ach_page_sections(int page) {
  static const std::vector<int> pages[6] = {{0}, {1, 2}, {3}, {4, 5}, {6, 7}, {8, 9}};
  static const std::vector<int> none;
  return page >= 1 && page <= 6 ? pages[page - 1] : none;
}

// A category's index in the record is the position of the next threshold to credit, so running the
// pass again does not count the same one twice. The index moves on inside the loop, so one pass
// can credit several: with 600 blocks destroyed and index 0, the thresholds 75, 250 and 500 match
// at k 0, 1 and 2, the total rises by 3, and the index rests at 3 until 750 is reached.
void credit_achievements(Record& st) {
  // Summed from the table on the first call and then kept, which is enough because the table is
  // constant.
  static const double total = [] {
    size_t n = 0;
    for (const AchCategory& c : ach_categories()) n += c.thresholds.size();
    return double(n);
  }();
  for (const AchCategory& c : ach_categories()) {
    const size_t n = c.thresholds.size();
    for (size_t k = 0; k < n; ++k) {
      double& index = st.*c.index;
      // The index is a double compared for equality, so a value that is no position in the row,
      // such as -1, credits nothing.
      if (st.*c.counter >= c.thresholds[k] && index == double(k)) {
        // Hand-edited indices can credit a threshold twice; the total never passes the
        // number of achievements there are.
        st.achamountcmplete = std::min(st.achamountcmplete + 1, total);
        // The last threshold sets -1 instead of the next position, and later passes then skip the
        // category: a row of three goes 0, 1, 2, -1.
        index = k + 1 == n ? -1 : double(k + 1);
      }
    }
  }
}

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  // Selects this struct's place in the registry. register_achievements() fills it and the
  // handlers, which are given only the World, read it back through w.reg(), so the ids belong to a
  // registry and are not globals.
  static constexpr int kSlot = kIdsAchievements;
  KindId K_achbutton, K_controller, K_pageright, K_pageleft, K_signin, K_google_ach;
  ScreenId SC_main_menu;
  // Indexed from 0 while page numbers count from 1: page p is SC_pages[p - 1], and SC_pages[p] is
  // the page after it.
  ScreenId SC_pages[6];
};

constexpr Color kLineReached = 0x66FF66;

// 1 to 6 on an achievement page, 0 elsewhere.
int page_of(const World& w) {
  const Ids& I = w.reg().ids<Ids>();
  for (int i = 0; i < 6; ++i)
    if (w.screen() == I.SC_pages[i]) return i + 1;
  return 0;
}

void go_back_a_page(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  int page = page_of(w);
  // Page 1 has no page before it and leads to the main menu; so does 0, which also keeps the index
  // below from going negative. From page 3 the index is 1, which is page 2.
  if (page <= 1)
    w.goto_screen(I.SC_main_menu);
  else
    w.goto_screen(I.SC_pages[page - 2]);
}

// ---- objachiements: the main menu's button ----

void achbutton_step(World& w, Entity& e) {
  button_hover(w, e);
  // The hover above runs on every device; the posts below are for Android alone.
  if (w.pf.device() != DeviceKind::Android) return;
  // Nothing here remembers a post, so each step with the condition met hands the same id on again.
  // The last argument is a percentage, and 100 reports the achievement as complete.
  if (w.st.tutorialfinish >= 1) w.pf.games_post_achievement(service_achievement_id(w, 2), 100);
  if (w.st.timesplayed >= 10) w.pf.games_post_achievement(service_achievement_id(w, 3), 100);
}

void achbutton_press(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  press_feedback(w);
  w.goto_screen(I.SC_pages[0]);
}

// ---- objAchiement_Controler: one per page ----

void controller_create(World& w, Entity&) {
  // Crediting as the page's controller is created brings the total up to date before
  // controller_draw() shows it. Moving from page to page repeats the pass, but the indices have
  // already moved on, so nothing is added twice.
  credit_achievements(w.st);
}

void controller_draw(World& w, Entity&) {
  const Record& st = w.st;
  w.draw_rect(16, 16, 400, 576, kDarkRed).layer = Layer::Panel;
  w.draw_rect(32, 32, 384, 560, kBlack);
  // A shade smaller, so the words end before the count that stands at x 270.
  w.draw_text(64, 40, "Achievements Completed", kYellow, HAlign::Left, VAlign::Top, Font::Normal,
              0.9);
  w.draw_text(270, 40, format_number(st.achamountcmplete), kYellow);
  w.draw_text(290, 40, "/", kYellow);
  // This is the number of thresholds in the whole table, written out by hand.
  // credit_achievements() works out its own limit, so a threshold added to or taken from the table
  // needs this text changed as well.
  w.draw_text(300, 40, "54", kYellow);
  const char* separator = "===================================";
  // The top of the next free row. A section takes 64 for its heading between two separators and 32
  // for each line. Page 1, with twelve lines, ends at 64 + 64 + 12 * 32 = 512, and page 6, with
  // two sections and ten lines, ends there too. The page number stands at 528, so one more line on
  // either page would run into it.
  double y = 64;
  int page = page_of(w);
  for (int index : ach_page_sections(page)) {
    const AchCategory& c = ach_categories()[size_t(index)];
    const double value = st.*c.counter;
    // Separators and lines are drawn a little narrower so that they stay inside the panel.
    w.draw_text(48, y, separator, kWhite, HAlign::Left, VAlign::Top, Font::Normal, 0.65);
    w.draw_text(48, y + 16, c.heading);
    // The count is left out for a category whose show_value is false, as for the levels in a row;
    // its lines still show which thresholds are reached.
    if (c.show_value) w.draw_text(300, y + 16, format_number(value), kYellow);
    w.draw_text(48, y + 32, separator, kWhite, HAlign::Left, VAlign::Top, Font::Normal, 0.65);
    y += 64;
    for (size_t k = 0; k < c.lines.size(); ++k) {
      // Judged from the counter as it stands now, not from the credited index. If a counter falls
      // below a threshold, its line returns to the second text while the total above keeps the
      // credit.
      bool reached = value >= c.thresholds[k];
      w.draw_text(48, y, reached ? c.lines[k].reached : c.lines[k].otherwise,
                  reached ? kLineReached : kWhite, HAlign::Left, VAlign::Top, Font::Normal, 0.9);
      y += 32;
    }
  }
  w.draw_text(186, 528, "Page " + std::to_string(page));
}

void controller_back(World& w, Entity&) {
  // The back key takes the same route as the Back button, but without the press feedback.
  go_back_a_page(w);
}

// ---- page buttons ----

void pageright_press(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  press_feedback(w);
  int page = page_of(w);
  // SC_pages counts from 0, so the page number itself is the index of the following page: on page
  // 2, SC_pages[2] is page 3. The upper bound keeps page 6 from reading past the array, and the
  // lower one makes the button do nothing when the screen is not an achievement page.
  if (page >= 1 && page < 6) w.goto_screen(I.SC_pages[page]);
}

void pageleft_press(World& w, Entity&) {
  press_feedback(w);
  go_back_a_page(w);
}

// ---- the pages ----

template <int Page>
void page_layout(World& w) {
  // The page is a template argument because a layout function receives only the World; each
  // instance is then a plain function that fits the table in register_achievements().
  const Ids& I = w.reg().ids<Ids>();
  w.create(I.K_controller, 0, 0);
  // Placed on page 1 too, where go_back_a_page() leads to the main menu.
  w.create(I.K_pageleft, 24, 600);
  // The last page has nothing after it, so it gets no Next button.
  if (Page < 6) w.create(I.K_pageright, 296, 600);
  if (Page == 1) {
    // The games-service buttons remove themselves on a desktop.
    w.create(I.K_google_ach, 136, 592);
    w.create(I.K_signin, 216, 592);
  }
}

}  // namespace

// Looks up or names each id and stores it in the registry's Ids before a handler can need it, then
// attaches the handlers. A new kind or screen used by the code above has to be stored here as
// well, or the handlers would read an id that was not set.
void register_achievements(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.SC_main_menu = reg.screen("main_menu");
  // These two kinds are only looked up by name; their sprites and handlers are not defined by this
  // function. The layout of page 1 needs their ids to create them.
  I.K_signin = reg.kind("objGoogle_login_out");
  I.K_google_ach = reg.kind("obj_google_ach");

  I.K_achbutton = reg.kind("objachiements");
  reg.define("objachiements")
      .with_sprite(reg.define_sprite("spr_btn_achievements", 208, 48, 2))
      .on(Ev::Step, achbutton_step)
      .on(Ev::PressOver, achbutton_press)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "Achievements"); });

  I.K_controller = reg.kind("objAchiement_Controler");
  reg.define("objAchiement_Controler")
      .with_depth(10)
      .on(Ev::Create, controller_create)
      .on(Ev::Draw, controller_draw)
      .on(Ev::BackKey, controller_back);

  I.K_pageright = reg.kind("objpageright");
  reg.define("objpageright")
      .with_sprite(reg.define_sprite("spr_btn_nextpage", 96, 48, 2))
      .on(Ev::Step, button_hover)
      .on(Ev::PressOver, pageright_press)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "Next >"); });
  I.K_pageleft = reg.kind("objPageleft");
  reg.define("objPageleft")
      .with_sprite(reg.define_sprite("spr_btn_prevpage", 96, 48, 2))
      .on(Ev::Step, button_hover)
      .on(Ev::PressOver, pageleft_press)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "< Back"); });

  // In page order: the entry at i must be the layout of page i + 1, because the loop below pairs
  // it with the screen of that number.
  const LayoutFn layouts[6] = {page_layout<1>, page_layout<2>, page_layout<3>,
                               page_layout<4>, page_layout<5>, page_layout<6>};
  for (int i = 0; i < 6; ++i) {
    std::string name = "Ach_page" + std::to_string(i + 1);
    // The same position holds the screen's id here and its layout above, so "Ach_page1" lands in
    // SC_pages[0]. page_of() relies on this order to turn the current screen back into a page
    // number.
    I.SC_pages[i] = reg.screen(name);
    reg.define_screen(name, layouts[i], 0x101830);  // the menus' night blue
  }
}

}  // namespace cubi
