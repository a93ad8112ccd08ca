// std::exception_ptr, std::nested_exception and std::uncaught_exceptions as
// the C++ runtime of this build gives them; in the MSVC ABI they are the
// project's own (runtime/msvc), since nothing Windows carries exports them.
// Every exception object is counted, so a copy that is never destroyed, or
// one destroyed twice, shows.
#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

// An exception that counts its live instances and checks that each is
// destroyed once.
struct Counted {
    static int live;
    int value;
    std::string text;
    bool alive = true;

    Counted(int v, std::string t) : value(v), text(std::move(t)) { ++live; }
    Counted(const Counted& other) : value(other.value), text(other.text) {
        EXPECT_TRUE(other.alive) << "copied from a destroyed object";
        ++live;
    }
    ~Counted() {
        EXPECT_TRUE(alive) << "destroyed twice";
        alive = false;
        --live;
    }
};
int Counted::live = 0;

// More than fits in a small fixed buffer.
struct Large {
    char bytes[4096];
};

// Copies through a virtual base, which the copy constructor takes with a
// flag of its own in MSVC's ABI.
struct VirtualBase {
    int base = 0;
};
struct WithVirtualBase : virtual VirtualBase {
    int own = 0;
};

struct CopyFails {
    CopyFails() = default;
    CopyFails(const CopyFails&) { throw std::logic_error("copy failed"); }
};

class ExceptionPointerTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::live = 0; }
    void TearDown() override { EXPECT_EQ(Counted::live, 0) << "an exception object was left"; }
};

// Its result is held in a named variable before rethrow_exception: built by
// clang 16 in MSVC's ABI, a temporary of this function passed straight to
// rethrow_exception's by-value parameter arrived holding other bytes.
template <class Thrown>
std::exception_ptr CaughtFrom(const Thrown& thrown) {
    try {
        throw thrown;
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace

TEST_F(ExceptionPointerTest, OutsideAHandlerThereIsNoCurrentException) {
    const std::exception_ptr none = std::current_exception();
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(none == std::exception_ptr());
}

TEST_F(ExceptionPointerTest, ACaughtExceptionIsRethrownWholeAfterItsHandlerEnded) {
    std::exception_ptr held;
    {
        held = CaughtFrom(Counted(7, "seven"));
        ASSERT_TRUE(held);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        try {
            std::rethrow_exception(held);
        } catch (const Counted& caught) {
            EXPECT_EQ(caught.value, 7);
            EXPECT_EQ(caught.text, "seven");
            EXPECT_TRUE(caught.alive);
        } catch (...) {
            ADD_FAILURE() << "not caught by its type";
        }
    }
    EXPECT_GE(Counted::live, 1);
    held = nullptr;
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(ExceptionPointerTest, CopiesReferToOneExceptionUntilTheLastGoes) {
    std::exception_ptr first = CaughtFrom(Counted(1, "one"));
    std::exception_ptr second = first;
    std::exception_ptr third;
    third = second;
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(second == third);
    EXPECT_FALSE(first == CaughtFrom(Counted(1, "one")));

    std::exception_ptr other = CaughtFrom(std::runtime_error("other"));
    std::swap(third, other);
    EXPECT_TRUE(other == first);
    EXPECT_FALSE(third == first);

    first = nullptr;
    second = nullptr;
    EXPECT_FALSE(first);
    EXPECT_GE(Counted::live, 1) << "still held by the last copy";
    try {
        std::rethrow_exception(other);
    } catch (const Counted& caught) {
        EXPECT_EQ(caught.text, "one");
    }
    other = nullptr;
    EXPECT_EQ(Counted::live, 0);
    EXPECT_THROW(std::rethrow_exception(third), std::runtime_error);
}

TEST_F(ExceptionPointerTest, MadeFromAValueAndCaughtByABaseClass) {
    const std::exception_ptr made = std::make_exception_ptr(std::out_of_range("index 9"));
    try {
        std::rethrow_exception(made);
    } catch (const std::logic_error& caught) {
        EXPECT_STREQ(caught.what(), "index 9");
    }
    const std::exception_ptr counted = std::make_exception_ptr(Counted(3, "three"));
    EXPECT_GE(Counted::live, 1);
    try {
        std::rethrow_exception(counted);
    } catch (Counted caught) {
        EXPECT_EQ(caught.value, 3);
    }
}

TEST_F(ExceptionPointerTest, ALargeObjectSurvives) {
    Large large;
    for (size_t i = 0; i < sizeof large.bytes; ++i) large.bytes[i] = static_cast<char>(i * 7);
    const std::exception_ptr held = CaughtFrom(large);
    try {
        std::rethrow_exception(held);
    } catch (const Large& caught) {
        EXPECT_EQ(memcmp(caught.bytes, large.bytes, sizeof large.bytes), 0);
    }
}

TEST_F(ExceptionPointerTest, AnObjectWithAVirtualBaseSurvives) {
    WithVirtualBase derived;
    derived.base = 11;
    derived.own = 12;
    const std::exception_ptr held = CaughtFrom(derived);
    try {
        std::rethrow_exception(held);
    } catch (const VirtualBase& caught) {
        EXPECT_EQ(caught.base, 11);
    }
    try {
        std::rethrow_exception(held);
    } catch (const WithVirtualBase& caught) {
        EXPECT_EQ(caught.own, 12);
        EXPECT_EQ(caught.base, 11);
    }
}

TEST_F(ExceptionPointerTest, AScalarSurvives) {
    const std::exception_ptr held = CaughtFrom(42);
    try {
        std::rethrow_exception(held);
    } catch (int caught) {
        EXPECT_EQ(caught, 42);
    }
}

// The standard lets current_exception hold what the copy threw, or
// std::bad_exception; never may it end the program.
TEST_F(ExceptionPointerTest, AnExceptionWhoseCopyThrowsStillGivesAPointer) {
    std::exception_ptr held;
    try {
        throw CopyFails();
    } catch (...) {
        held = std::current_exception();
    }
    ASSERT_TRUE(held);
    bool caught = false;
    try {
        std::rethrow_exception(held);
    } catch (const CopyFails&) {
        caught = true;  // held without a copy, as GCC's runtime does
    } catch (const std::logic_error& error) {
        caught = std::string(error.what()) == "copy failed";
    } catch (const std::bad_exception&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

TEST_F(ExceptionPointerTest, NestedExceptionsKeepTheOneInside) {
    try {
        try {
            throw Counted(5, "inner");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (const std::runtime_error& outer) {
        EXPECT_STREQ(outer.what(), "outer");
        try {
            std::rethrow_if_nested(outer);
            ADD_FAILURE() << "nothing nested";
        } catch (const Counted& inner) {
            EXPECT_EQ(inner.text, "inner");
        }
    }
}

namespace {

// Reads std::uncaught_exceptions where it is destroyed.
struct UnwindWitness {
    int* seen;
    ~UnwindWitness() { *seen = std::uncaught_exceptions(); }
};

// Throws and catches one exception while it is destroyed.
struct ThrowsWhileDestroyed {
    int* seenInside;
    ~ThrowsWhileDestroyed() {
        try {
            UnwindWitness witness{seenInside};
            throw 1;
        } catch (int) {
        }
    }
};

}  // namespace

TEST_F(ExceptionPointerTest, UncaughtExceptionsCountsWhatIsBeingUnwound) {
    EXPECT_EQ(std::uncaught_exceptions(), 0);
    int seen = -1;
    try {
        UnwindWitness witness{&seen};
        throw Counted(1, "unwinding");
    } catch (const Counted&) {
        EXPECT_EQ(std::uncaught_exceptions(), 0) << "caught is no longer uncaught";
    }
    EXPECT_EQ(seen, 1);

    int seenInside = -1;
    try {
        ThrowsWhileDestroyed outer{&seenInside};
        throw 2;
    } catch (int) {
    }
    EXPECT_EQ(seenInside, 2) << "one exception unwinding another's destructor";
    EXPECT_EQ(std::uncaught_exceptions(), 0);
}
