// The resource modules against the ids the code names and against their own lists: every
// template, icon, bitmap and string that the driver's code opens is in its module, ZEDQ_DLG holds
// every template of its list with its caption, and the image module every picture of its list.
#include <algorithm>
#include <string>
#include <vector>

#include "authdlg/authdialogs.h"
#include "colour/coladjframe.h"
#include "colour/coloradjustdlg.h"
#include "colour/colorsettingdlg.h"
#include "colour/profilemgmtdlg.h"
#include "dialogs/acquisition.h"
#include "dialogs/attestationdlgs.h"
#include "dialogs/consumables.h"
#include "dialogs/cseeditdlg.h"
#include "dialogs/custompaperdlg.h"
#include "dialogs/datetimedlgs.h"
#include "dialogs/devoverlaydlgs.h"
#include "dialogs/fontsetting.h"
#include "dialogs/layoutdialogs.h"
#include "dialogs/numberingdlgs.h"
#include "dialogs/overlayinfodlg.h"
#include "dialogs/traypaper.h"
#include "dialogs/userpaper.h"
#include "dialogs_fixture.h"
#include "easyset/easysetlist.h"
#include "easyset/easysetui.h"
#include "framework/waitwindow.h"
#include "overlay/blankratio.h"
#include "overlay/copyprotectdlg.h"
#include "overlay/copyprotectdlgs.h"
#include "overlay/formfiledlg.h"
#include "overlay/ovlsharedfolder.h"
#include "overlay/wmsettingdlg.h"
#include "pages/basicspage.h"
#include "pages/configurepage.h"
#include "pages/coverpage.h"
#include "pages/finishpage.h"
#include "pages/initializepage.h"
#include "pages/layoutpage.h"
#include "pages/mytabpage.h"
#include "pages/mytabsetting.h"
#include "pages/overlaypage.h"
#include "pages/qualitypage.h"
#include "pages/settingspage.h"
#include "pages/versionpage.h"

namespace dialogstest {
namespace {

using ModuleResourcesTest = DialogsTest;

// FindResourceW only looks the id up in the module's resource directory, so a true result says the
// entry exists, not that it can be loaded or created. The tests below therefore go on to load or
// create the resource where that matters.
bool Has(HMODULE m, int id, LPCWSTR type) { return FindResourceW(m, MAKEINTRESOURCEW(id), type) != nullptr; }

// Every template the code creates or opens, by the names the code gives them; the colour-setting
// templates as the switch picks them.
TEST_F(ModuleResourcesTest, EveryTemplateIconBitmapAndStringTheCodeNamesIsInItsModule) {
  // The list is kept by hand: a dialog added to the driver is covered here only once its constant
  // is added. An id that occurs twice does no harm, since each entry is merely looked up.
  std::vector<int> templates = {
      BASICS_PAGE_ID, LAYOUT_PAGE_ID, CONFIGURE_PAGE_ID, QUALITY_PAGE_ID, VERSION_PAGE_ID, SETTINGS_PAGE_ID,
      FINISH_PAGE_ID, COVER_PAGE_ID, INITIALIZE_PAGE_ID, 187 /* the Other page */, OVERLAY_TEMPLATE_ID, MYTAB_PAGE_ID,
      MYTAB_CHILD_ID, MYTAB_WAIT_ID, MYTAB_EDIT_DLG_ID, MYTAB_SETTING_DLG_ID, FORM_FILE_CHILD_TEMPLATE_ID,
      WATERMARK_DIALOG_ID, CUSTOM_PAPER_DIALOG_ID, STYLE_SETTING_DLG_ID, BINDING_MARGIN_DLG_ID,
      OVERLAY_INFO_DLG_ID, OVERLAY_INFO_2P_DLG_ID, OVERLAY_INFO_DEVICE_DLG_ID, OVL_FORM_MNG_DLG_ID,
      OVL_FORM_MNG_TYPE2_DLG_ID, FONT_SETTING_DIALOG_ID, PROFILE_PAGE_ID, PROFILE_PAGE2_ID, PROFILE_MGMT_DLG_ID,
      PROFILE_MGMT_DLG2_ID, ICM_SETTING_DLG_ID, PAPER_SETTING_DIALOG_ID, AUTO_TRAY_PAPER_DIALOG_ID,
      USER_SETTING_TEMPLATE_ID, USER_AUTH_TEMPLATE_ID, AUTH_SERVER_TEMPLATE_ID, BOOKLET_SETTING_DLG_ID,
      IMAGE_SHIFT_DLG_ID, PRINT_POSITION_DLG_ID, PERFECT_BINDING_DLG_ID, TAB_IMAGE_SHIFT_DLG_ID,
      COLOR_ADJUST_DLG_ID, COLADJ_MATCHING_PAGE_ID, COLADJ_BALANCE_PAGE_ID, COLADJ_OTHER_PAGE_ID,
      COLADJ_EACH_PAGE_ID, COLADJ_ICM_PAGE_ID, COLOR_ADJUST_DETAIL_DLG_ID, USER_PAPER_DIALOG_ID,
      CONSUMABLES_DIALOG_ID, ACQUISITION_DIALOG_ID, ATTESTATION_DIALOG_ID, EMAIL_DIALOG_ID, DEPARTMENT_DIALOG_ID,
      EASYSET_SAVE_TEMPLATE, EASYSET_SAVE2_TEMPLATE, EASYSET_EDIT_TEMPLATE, EASYSET_FILE_TEMPLATE,
      EASYSET_OPTION_TEMPLATE, SHARE_NUMBER_DLG_ID, HEADER_FOOTER_DETAIL_DLG_ID, HEADER_FOOTER_DETAIL_EX_DLG_ID,
      VERSION_DIALOG_ID, DATETIME_PAGE_EDIT_PLAIN_DLG_ID, DATETIME_PAGE_EDIT_DLG_ID,
      NUMBERING_DATETIME_PAGE_EDIT_DLG_ID, DATETIME_FORMAT_DLG_ID, PAGE_NUM_START_DLG_ID, NUMBERING_DLG_ID,
      COPY_PROTECT_METHOD2_PAGE_ID, COPY_PROTECT_STRING_DLG_ID, COPY_PROTECT_EDIT_DLG_ID,
      COPY_PROTECT_ITEM_PAGE_ID, COPY_PROTECT_METHOD_PAGE_ID, COPY_PROTECT_DRV_DLG_ID, UCOPY_CADJUST_DLG_ID,
      PSP_CADJUST_DLG_ID, CSE_EDIT_DLG_ID, CSE_TYPE_PAGE_ID, CSE_DETAIL_PAGE_ID, CSE_COLOR_DLG_ID,
      WAIT_WINDOW_TEMPLATE, OVL_SHARED_FOLDER_TEMPLATE_ID, DEV_OVERLAY_INFO_DLG_ID, DEV_OVL_DEV_FILE_DLG_ID,
      BLANK_RATIO_TEMPLATE_ID};
  // Ten kinds, 0 to 9, each asked for in both forms, add 20 entries. Different kinds may share a
  // template; the repeated lookup costs nothing and keeps the test free of any knowledge of the
  // mapping.
  for (LONG kind = 0; kind <= 9; ++kind)
    for (BOOL sheet : {TRUE, FALSE}) templates.push_back(static_cast<int>(GetColorSettingTemplate(kind, sheet)));
  // EXPECT instead of ASSERT lets the loop go on after a miss, so one run names every absent
  // template.
  for (int id : templates) EXPECT_TRUE(Has(dlg_, id, RT_DIALOG)) << "template " << id;
  // The My Tab menu and icons.
  EXPECT_TRUE(Has(dlg_, 900, RT_MENU));
  // LoadIconW has to find and load the icon, which asks more than a lookup does. Icons loaded this
  // way are shared by the system and must not be destroyed, so there is no clean-up here, unlike
  // for the bitmaps further down. The run of ids has a gap: 924 is not expected.
  for (int id : {920, 921, 922, 923, 925, 926, 927}) EXPECT_NE(LoadIconW(dlg_, MAKEINTRESOURCEW(id)), nullptr) << id;
  // The icons of the image module: the tray orientation marks of the media-type list, the sort
  // arrows of the device overlay file list.
  for (int id : {473, 474, 1091, 1092}) EXPECT_NE(LoadIconW(img_, MAKEINTRESOURCEW(id)), nullptr) << "icon " << id;
  // Bitmaps named by the dialogs (those of the pages, the previews and the summary are in
  // resources_test): the form icons of the form lists, the Easy Set kinds, the watermark dialog's
  // position hints, the colour-balance swatches.
  for (int id : {188, 189, 482, 483, EASYSET_ICON_BITMAP_ID, EASYSET_ICON_BITMAP_ID + 1, 405, 406, 200, 201,
                 455, 457, 459, 461}) {
    // Each LoadBitmapW call makes a new GDI object that belongs to the caller, so it is deleted
    // within the same pass. The null check keeps a failed load from being handed to DeleteObject
    // after the failure has been recorded.
    HBITMAP bm = LoadBitmapW(img_, MAKEINTRESOURCEW(id));
    EXPECT_NE(bm, nullptr) << "bitmap " << id;
    if (bm) DeleteObject(bm);
  }
  WCHAR text[32];
  // LoadStringW returns the number of characters copied, and 0 for a string that is absent or
  // empty. The buffer takes 31 characters and the terminator; a longer text would be cut and still
  // pass, so this proves presence and not the wording.
  for (int id : {9015, 9016, 9017}) EXPECT_GT(LoadStringW(img_, id, text, 32), 0) << "string " << id;
}

// ZEDQ_DLG holds every template of its list with the list's caption, its menu, its icons and its
// version.
TEST_F(ModuleResourcesTest, DialogModuleHoldsEveryTemplateOfItsListWithItsCaption) {
  // Captions are compared character by character, so capitals, spaces and spelling in this table
  // must be those stored in the module. An empty caption is an expectation too: a template that
  // gains a title fails until its row is changed. The check runs from the table to the module, so
  // a template that is in the module but not in the table goes unnoticed here.
  const struct {
    int id;
    const char16_t* caption;
  } list[] = {
      {100, u"Basics"},
      {101, u"Layout"},
      {102, u"Configure"},
      {104, u"Overlay"},
      {105, u"Quality"},
      {106, u"Version"},
      {107, u"Settings"},
      {108, u""},
      {109, u"Finish"},
      {110, u"Finish"},
      {111, u"Watermark Setting"},
      {112, u"Cover Page"},
      {113, u"Cover Page"},
      {115, u"Custom Paper Setting"},
      {116, u"Style Setting"},
      {117, u"Binding Margin Setting"},
      {119, u"Overlay Information"},
      {121, u"Font Setting"},
      {122, u"Color Setting"},
      {123, u"Color Setting"},
      {124, u"Color Setting"},
      {125, u"Color Setting"},
      {126, u""},
      {127, u"Overlay Form file Management"},
      {128, u"Color Setting"},
      {129, u"ICM Setting"},
      {130, u"Paper Setting"},
      {131, u"User Setting"},
      {132, u"User Setting"},
      {134, u"Booklet Setting"},
      {135, u"Image Shift Setting"},
      {136, u"Image Shift Setting"},
      {137, u"Per Page Setting"},
      {138, u"List Name Edit"},
      {139, u"Punch Setting"},
      {140, u"Index Paper Setting"},
      {141, u"Caption Detail"},
      {142, u"Header / Footer Detail"},
      {143, u"Header / Footer Detail"},
      {144, u"Tint block Detail"},
      {145, u"Color Adjustment"},
      {146, u"Color Adjust"},
      {147, u""},
      {148, u""},
      {149, u""},
      {151, u"User Defined Paper"},
      {152, u"Consumables"},
      {153, u"Staple Setting"},
      {154, u"Acquisition Setting"},
      {155, u"Media Type Setting"},
      {156, u"Configure"},
      {157, u"Setting"},
      {158, u"Attestation Setting"},
      {159, u"Email Setting"},
      {160, u"Department Setting"},
      {161, u"Initialize"},
      {162, u""},
      {163, u"PrintPositionSetting"},
      {164, u"Paper Settings - auto tray"},
      {165, u"Media Type Setting"},
      {166, u"Media Type Setting"},
      {167, u"Save Easy Set"},
      {168, u"Edit Easy Set"},
      {169, u""},
      {170, u"Easy Set Option Setting"},
      {171, u"FAX"},
      {172, u"FAX Cover Sheet Setting"},
      {173, u""},
      {174, u""},
      {175, u""},
      {176, u""},
      {177, u"Configure"},
      {178, u"Save Cover Sheet Setting"},
      {179, u"Edit Cover Sheet Setting"},
      {180, u"Fax popup"},
      {181, u"Fax mode details"},
      {182, u"Image Shift Setting"},
      {183, u"Dlg_ShareNumber"},
      {184, u"Setting"},
      {185, u"Header / Footer Detail"},
      {186, u"Version"},
      {187, u"Other"},
      {188, u"ﾀﾞｲｱﾛｸﾞ"},
      {189, u""},
      {190, u"Overlay"},
      {191, u"Date / Time / Page Edit"},
      {192, u""},
      {193, u"Numbering"},
      {194, u"Overlay Form file Management"},
      {195, u"Overlay Information"},
      {196, u"Quality"},
      {197, u"Color Adjustment"},
      {198, u"Dlg_CopyProtectEdit"},
      {199, u"User Setting"},
      {200, u"Basics"},
      {201, u"Layout"},
      {202, u"Finish"},
      {203, u"Cover Page"},
      {204, u"Overlay"},
      {205, u"Quality"},
      {206, u"Other"},
      {207, u"Configure"},
      {208, u"Setting"},
      {209, u"Index Paper Setting"},
      {210, u"Custom Paper Setting"},
      {211, u""},
      {212, u"Overlay Information"},
      {213, u""},
      {214, u""},
      {215, u"Dlg_CopyProtectEdit"},
      {216, u"Dlg_UCopyCAdjust"},
      {217, u"Dlg_OffsetSetting"},
      {218, u"Color Profile Management"},
      {219, u"Color Profile Management"},
      {220, u"Save Easy Set"},
      {221, u"Overlay Shared Folder"},
      {223, u"Header / Footer Detail"},
      {224, u"Numrring / Date / Time / Page Edit"},
      {225, u"Color Adjustment"},
      {800, u"My TAB"},
      {802, u""},
      {820, u"Myタブの編集"},
      {840, u""},
      {861, u"My Tab Setting"},
      {2055, u"Date / Time / Page Edit"},
      {2083, u"Dlg_DateTime"},
      {2090, u"Dlg_UCopyCAdjust"},
      {2103, u"Dlg_PspCAdjust"},
      {2124, u"Dlg_CopyProtectEdit"},
      {2126, u""},
      {2145, u""},
      {2171, u"Authentication / Department Setting"},
      {2178, u"Authentication Server Setting"},
      {2288, u"Cover Page"},
      {2297, u"Per Page Setting"},
      {2308, u"Perfect Binding Setting"},
      {2309, u"Perfect Binding Setting"},
      {2322, u"TABImageShift setting"},
      {2505, u"Color Setting"},
      {2506, u"Color Setting"},
      {2507, u"Color Setting"},
      {2508, u"Color Setting"},
      {2524, u""},
      {2529, u"Color Setting"},
      {2530, u"Color Setting"},
      {2531, u"Quality"},
      {2551, u"Dlg_PageNumStartNum"},
      {2575, u"Confirm Fax Number"},
      {2589, u"Color Setting"},
      {2590, u"Color Setting"},
      {3002, u"Dlg_EntryNameSelect"},
      {3108, u"DevOverlayInfo"},
      {3141, u"Dlg_DevOvlDevFile"},
      {3151, u"Default Paper Setting"},
      {3154, u""},
      {3155, u""},
      {3229, u"ChkBlankRatio"},
      {3270, u"Dlg_CopyProtectDrvEdit"},
      {3295, u"Color Setting"},
      {3296, u"Color Setting"}
  };
  // A window without WS_VISIBLE that stands in as parent and owner. A template with the child
  // style cannot be created without a parent, so passing null instead would make such templates
  // fail for a reason that has nothing to do with their resource.
  HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  // Answering FALSE to every message leaves all handling to the system's dialog code. No driver
  // code runs, so the caption read below is the one in the template and not one set by a dialog at
  // start. The lambda captures nothing, which is what lets it convert to a plain DLGPROC.
  const DLGPROC idle = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
  // The templates in the extended form (DLGTEMPLATEEX); every other one is in the standard form.
  const std::vector<int> extended = {210, 215, 217, 2297, 3002, 3108, 3141, 3151, 3229};
  for (const auto& t : list) {
    // ASSERT ends the test here, because the following lines read through the resource's address.
    ASSERT_TRUE(Has(dlg_, t.id, RT_DIALOG)) << "template " << t.id;
    const auto* head = static_cast<const WORD*>(
        LockResource(LoadResource(dlg_, FindResourceW(dlg_, MAKEINTRESOURCEW(t.id), RT_DIALOG))));
    ASSERT_NE(head, nullptr) << t.id;
    // An extended template starts with version word 1 and signature word 0xFFFF, while a standard
    // one starts with its 32-bit style. Comparing two truth values checks both directions: 210
    // must have the extended start because it is in the list, and 100 must not have it because it
    // is absent there.
    EXPECT_EQ(head[0] == 1 && head[1] == 0xFFFF,
              std::find(extended.begin(), extended.end(), t.id) != extended.end())
        << "form of template " << t.id;
    // Creating the dialog tests more than the lookup: the system has to parse the whole template
    // and create its controls, which needs their window classes to be registered.
    HWND d = CreateDialogParamW(dlg_, MAKEINTRESOURCEW(t.id), owner, idle, 0);
    ASSERT_NE(d, nullptr) << "template " << t.id;
    // Zeroed, so a dialog without a title compares equal to the empty caption. The buffer holds 63
    // characters besides the terminator; a longer caption would be cut and could not match its
    // row.
    WCHAR text[64] = {};
    GetWindowTextW(d, text, 64);
    EXPECT_EQ(std::u16string(text), t.caption) << "template " << t.id;
    DestroyWindow(d);
  }
  DestroyWindow(owner);
  EXPECT_TRUE(Has(dlg_, 900, RT_MENU));
  // An icon is stored as a group under its own id, with the single images under other ids of type
  // RT_ICON. The group type is therefore the one to look up.
  for (int id : {920, 921, 922, 923, 925, 926, 927}) EXPECT_TRUE(Has(dlg_, id, RT_GROUP_ICON)) << "icon " << id;
  EXPECT_TRUE(Has(dlg_, 1, RT_VERSION));
}

// The Default button (1032) and the preview pane's buttons of every template are wide enough for
// the texts the shipped models give them ("Restore Defaults", "Printer Information"), in the
// template's own font.
TEST_F(ModuleResourcesTest, DefaultAndPreviewPaneButtonsHoldTheModelsTexts) {
  HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  const DLGPROC idle = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
  // The buttons whose template text the model replaces with a longer one: Default, and the preview
  // pane's two buttons (the longest of the pane toggle's texts).
  const struct {
    int id;
    std::u16string text;
    // The count must be greater than this number, as the check after the loop uses EXPECT_GT: with
    // 40, at least 41 templates must carry the button.
    int atLeast;  // templates that carry the button
  } kCases[] = {{1032, u"Restore Defaults", 40}, {1201, u"Printer Information", 10}, {1130, u"Watermark View", 10}};
  for (const auto& c : kCases) {
    int checked = 0;
    // Walks every id instead of a list, so a new template is measured without any change here as
    // long as its id is below 4000. Ids with no template are skipped.
    for (int id = 1; id < 4000; ++id) {
      if (!Has(dlg_, id, RT_DIALOG)) continue;
      HWND d = CreateDialogParamW(dlg_, MAKEINTRESOURCEW(id), owner, idle, 0);
      ASSERT_NE(d, nullptr) << "template " << id;
      HWND button = GetDlgItem(d, c.id);
      // The low style bits tell the button type. A missing control is given -1 and not 0, because
      // 0 is BS_PUSHBUTTON and would count a template that has no such button.
      const LONG kind = button ? GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK : -1;
      if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
        ++checked;
        HDC dc = GetDC(button);
        // A device context from GetDC starts with the system's default font. The button's own font
        // has to be selected first, or the measured width would be that of another font.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
        SIZE size = {};
        GetTextExtentPoint32W(dc, c.text.c_str(), int(c.text.size()), &size);
        // The font belongs to the dialog, so the old one is selected again before the context is
        // released and the dialog destroyed.
        SelectObject(dc, old);
        ReleaseDC(button, dc);
        RECT face = {};
        GetClientRect(button, &face);
        // A client rectangle starts at 0, so its right edge is the width. Six pixels are kept free
        // for the edges: a text of 94 pixels needs a button of at least 100. Building the message
        // copies each UTF-16 unit into a char, which works because the texts in the table are
        // plain ASCII.
        EXPECT_GE(face.right - 6, size.cx) << "template " << id << ": \"" << std::string(c.text.begin(), c.text.end()) << "\" is cut ("
                                           << size.cx << " pixels of text, " << face.right << " of button)";
      }
      DestroyWindow(d);
    }
    // Without this count the test would pass with nothing measured, for example after the button's
    // id had changed in the templates.
    EXPECT_GT(checked, c.atLeast) << c.id;
  }
  DestroyWindow(owner);
}

}  // namespace
}  // namespace dialogstest
