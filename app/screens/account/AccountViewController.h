#pragma once

#include "KTUI/ViewController.h"

/// The base of the screens that the flow controller shows as its account modal, one at a time and over everything.
/// One layout holds the controls of both editions and both orientations, so what is typed outlasts a rotation.
class AccountViewController : public KTUI::ViewController {
public:
    /// Any layout may use the action "whyQuorvelIDAction".
    explicit AccountViewController(const std::string& layoutName);

protected:
    /// Takes the screen away. It hears no further event, and lives to the end of the run loop's pass.
    void close();
    /// Whether the account client is yet to answer a request to register, sign in, merge or change the account.
    static bool isAccountRequestUnderWay();

private:
    void whyQuorvelIDAction();
};
