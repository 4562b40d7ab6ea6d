// A DLL that is not a visualization plug-in.
extern "C" __declspec(dllexport) int SomethingElse() { return 42; }
