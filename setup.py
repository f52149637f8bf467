# SPDX-License-Identifier: Apache-2.0
"""Builds the extension module with the project's CMake build (no network):
the library's objects are linked into the module, so it stands alone."""
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        source = os.path.dirname(os.path.abspath(__file__))
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        os.makedirs(build, exist_ok=True)
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.check_call(
            ["cmake", "-S", source, "-B", build, *generator,
             "-DCMAKE_BUILD_TYPE=Release",
             "-DZL_BUILD_PYTHON=ON", "-DZL_BUILD_TESTS=OFF", "-DZL_BUILD_BENCH=OFF",
             "-DZL_BUILD_CLI=OFF", "-DZL_BUILD_TOOLS=OFF",
             f"-DPython_EXECUTABLE={sys.executable}"])
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.check_call(["cmake", "--build", build, "--target", "_zerinlanguage", "-j", jobs])
        built = os.path.join(build, "python", "zerinlanguage")
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        module = [f for f in os.listdir(built) if f.startswith("_zerinlanguage") and f.endswith(".so")]
        if len(module) != 1:
            raise RuntimeError(f"expected one built module in {built}, found {module}")
        shutil.copyfile(os.path.join(built, module[0]), target)


setup(ext_modules=[CMakeExtension("zerinlanguage._zerinlanguage")], cmdclass={"build_ext": CMakeBuild})
