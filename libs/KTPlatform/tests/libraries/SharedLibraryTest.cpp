#include "KTPlatform/SharedLibrary.h"

#include <gmock/gmock.h>

#include <cmath>

namespace KTPlatform {
namespace {

using testing::HasSubstr;

struct Maths {
    SharedLibrary library{"libm.so.6"};
    KT_LIBRARY_FUNCTION(library, cbrt);
    KT_LIBRARY_FUNCTION(library, hypot);
};

TEST(SharedLibrary, GivesALibrarysFunctionsByTheirNames) {
    const Maths maths;
    ASSERT_TRUE(maths.library.isUsable()) << maths.library.error();
    EXPECT_TRUE(maths.library.error().empty());
    EXPECT_DOUBLE_EQ(maths.cbrt(27), 3);
    EXPECT_DOUBLE_EQ(maths.hypot(3, 4), 5);
}

TEST(SharedLibrary, IsUnusableAndSaysWhyWhenTheLibraryOrOneOfItsFunctionsIsMissing) {
    struct Case {
        const char* soname;
        const char* function;
        const char* named;
    };
    for (const Case& example :
         {Case{"libvelm-absent.so.1", "cbrt", "libvelm-absent.so.1 cannot be opened"},
          Case{"libm.so.6", "velm_absent_function", "libm.so.6 has no function velm_absent_function"}}) {
        SharedLibrary library(example.soname);
        EXPECT_EQ(library.function<double (*)(double)>(example.function), nullptr) << example.soname;
        // What was found before stays unusable with what is missing.
        library.function<double (*)(double)>("cbrt");
        EXPECT_FALSE(library.isUsable()) << example.soname;
        EXPECT_THAT(library.error(), HasSubstr(example.named));
    }
}

} // namespace
} // namespace KTPlatform
