#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNav/log/GuidanceLog.h"
#include "KTUI/ScrollView.h"
#include "KTUI/Spinner.h"
#include "KTUI/TextField.h"
#include "KTUI/TextView.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/base/OverlayPickerViewController.h"

struct Feedback;

/// The form for general feedback or, with a guidance log, for a problem report. It is sent at most once, and may be
/// left while it is being sent.
class FeedbackViewController : public ManagedViewController,
                               public ModalViewControllerDelegate,
                               public OverlayPickerViewControllerDelegate {
public:
    explicit FeedbackViewController(KTNav::GuidanceLog* guidanceLog = nullptr);

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;
    void backAction() override;
    void actionSheetShown() override;
    void pickerSelectionDidChange(int row) override;
    void modalViewWillClose(ModalViewController& panel) override;

protected:
    void viewDidLoad() override;

private:
    /// The string keys that differ between feedback and a problem report.
    struct Wording;
    const Wording& wording() const;

    void loadTopics();
    void fillSender();
    void describeLog();
    void watchEditing(const std::shared_ptr<KTUI::TextInput>& input);
    void updateButtons();
    void clear(KTUI::TextField& field);
    void topicButtonAction();
    void closePicker();
    void endEditing();
    void scrollToSection(const KTUI::View& control);
    void restoreScrollRange();
    void submitButtonAction();
    void submit(const Feedback& feedback);
    void showResult(int error);

    KTUI::Outlet<KTUI::ScrollView> m_scrollView{this, "scrollView"};
    KTUI::Outlet<KTUI::Label> m_introduction{this, "introduction"};
    KTUI::Outlet<KTUI::View> m_guidanceLogView{this, "guidanceLogView"};
    KTUI::Outlet<KTUI::Label> m_guidanceLogName{this, "guidanceLogName"};
    KTUI::Outlet<KTUI::Label> m_guidanceLogDate{this, "guidanceLogDate"};
    KTUI::Outlet<KTUI::TextField> m_name{this, "name"};
    KTUI::Outlet<KTUI::Button> m_nameClearButton{this, "nameClearButton"};
    KTUI::Outlet<KTUI::TextField> m_email{this, "email"};
    KTUI::Outlet<KTUI::Button> m_emailClearButton{this, "emailClearButton"};
    KTUI::Outlet<KTUI::Button> m_topicButton{this, "topicButton"};
    KTUI::Outlet<KTUI::TextView> m_message{this, "message"};
    KTUI::Outlet<KTUI::Button> m_submitButton{this, "submitButton"};
    KTUI::Outlet<KTUI::View> m_activityView{this, "activityView"};
    KTUI::Outlet<KTUI::Spinner> m_activitySpinner{this, "activitySpinner"};
    KTUI::Outlet<KTUI::Label> m_activityLabel{this, "activityLabel"};
    KTUI::Outlet<KTUI::Label> m_activitySmallText{this, "activitySmallText"};
    KTUI::Outlet<KTUI::Button> m_activityBackButton{this, "activityBackButton"};

    KTCore::ObjectRef<KTNav::GuidanceLog> m_guidanceLog;
    std::shared_ptr<OverlayPickerViewController> m_picker;
    /// The prompt, then the topics.
    std::vector<std::string> m_topicList;
    int m_topicIndex = 0;
};
