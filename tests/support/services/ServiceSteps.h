#pragma once

#include "tests/support/LocalServices.h"
#include "tests/support/SampleTown.h"

#include <string>

// What users do around the online services, for any fixture whose running application has them.
namespace Testing {

/// Registers this device with generated credentials, and waits for the result.
void registerAnonymously();

/// Registers another device: a new account, or one more device on an account that exists.
void signInElsewhere(const LocalServices& server, const std::string& username, const std::string& password,
                     const std::string& deviceId);

/// Fills in the social network's log-in page as the browser's user would, and returns the address with which the
/// browser then opens the application. Without a name, the user cancels.
std::string answerSocialLogIn(const LocalServices& server, const std::string& pageUrl, const std::string& name);

/// Has a member of the social network check in, from another device. The running application says which network.
void checkInElsewhere(const LocalServices& server, const std::string& member, const SampleTown::Site& site);

/// Downloads a voice and waits until it is installed.
void installVoice(const std::string& voiceId);

} // namespace Testing
