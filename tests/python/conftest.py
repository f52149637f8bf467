# SPDX-License-Identifier: Apache-2.0
import os

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


@pytest.fixture
def census_folder():
    return os.path.join(HERE, "fixtures", "census")


@pytest.fixture
def example_script():
    return os.path.join(ROOT, "examples", "language_census.py")
