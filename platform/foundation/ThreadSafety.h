#pragma once

// Thread rules the compiler checks: clang's thread-safety analysis (-Wthread-safety, on in the
// clang builds, where its findings are errors) reads these attributes; other compilers ignore
// them. A member GUARDED_BY(m) is read and written only while m is held; a function that
// REQUIRES(m) is called only with m held, one that EXCLUDES(m) only without it. The mutex that
// carries them is fnd::Mutex (foundation/Mutex.h): std::mutex has no such attributes.

#if defined(__clang__)
#define ZARV_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define ZARV_THREAD_ATTRIBUTE(x)
#endif

// A type that is a lock (fnd::Mutex), and one whose objects hold a lock for their scope.
#define CAPABILITY(name) ZARV_THREAD_ATTRIBUTE(capability(name))
#define SCOPED_CAPABILITY ZARV_THREAD_ATTRIBUTE(scoped_lockable)

// Data read and written only under the lock; data a pointer points to, so guarded.
#define GUARDED_BY(mutex) ZARV_THREAD_ATTRIBUTE(guarded_by(mutex))
#define PT_GUARDED_BY(mutex) ZARV_THREAD_ATTRIBUTE(pt_guarded_by(mutex))

// What a function asks of its caller: the lock held, or not held.
#define REQUIRES(...) ZARV_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) ZARV_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))

// What a function does to a lock: takes it, lets it go, or takes it when it answers that value.
#define ACQUIRE(...) ZARV_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) ZARV_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) ZARV_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))

// A function that answers the lock that guards something (an accessor of a member mutex).
#define RETURN_CAPABILITY(mutex) ZARV_THREAD_ATTRIBUTE(lock_returned(mutex))

// A function the analysis does not follow: say in a comment why the rule holds there.
#define NO_THREAD_SAFETY_ANALYSIS ZARV_THREAD_ATTRIBUTE(no_thread_safety_analysis)
