#pragma once

class CHeadlessScene;

// The one headless scene every benchmark draws on, made by main once Qt is up.
namespace BenchScene {

CHeadlessScene& Get();
void Create();
void Destroy();

}  // namespace BenchScene
